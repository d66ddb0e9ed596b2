#pragma once
// The two fic sites that only the downloader visits (HPF, MMO): their hosts
// and bases, and the host part of any site base, which the URL parser and
// the page markers that name a host use.
#include <wx/string.h>

namespace ficsite {

extern const wxString HPF_HOST;
extern const wxString MMO_HOST;

// "http://" + host, or the value of VORLIX_HPF_BASE / VORLIX_MMO_BASE; read
// once. No "/" at the end.
const wxString& HPFBase();
const wxString& MMOBase();

// The base without its scheme and "://" ("127.0.0.1:8080" under a test base).
wxString HostOf(const wxString& base);
// The scheme of a base ("http" or "https").
wxString SchemeOf(const wxString& base);

}  // namespace ficsite
