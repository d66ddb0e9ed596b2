#pragma once
// The FanFiction site: its name and where it is reached. Every FFN URL and
// every page marker that holds the host is built from FFNBase().
#include <wx/string.h>

namespace ffnsite {

// Shown in window captions and default filter names.
extern const wxString FFN_SITENAME;
// The site's host, as the public site is reached.
extern const wxString FFN_HOST;

// "https://" + FFN_HOST, or the value of VORLIX_FFN_BASE (e.g.
// "http://127.0.0.1:8080") when that is set; read once, on first use. No
// "/" at the end.
const wxString& FFNBase();

// An author's page: FFNBase() + "/u/" + the author id + "/".
wxString FFNAuthorUrl(unsigned long author_id);
// The story a story page's address names ("/s/" + id + "/" ...); 0 when it
// names none.
unsigned long StoryIdOf(const wxString& url);

}  // namespace ffnsite

// Names of the seven default filters of an FFN search ("Default " + the
// site's name + the filter's kind), kept in its default filter map.
extern const wxString DEF_genretag_name;
extern const wxString DEF_ffnauthor_name;
extern const wxString DEF_ffnchars_name;
extern const wxString DEF_ffnwc_name;
extern const wxString DEF_ffncom_name;
extern const wxString DEF_ffnlang_name;
extern const wxString DEF_ffnfavs_name;
