#pragma once
// Fic download tests: one loopback server per fic site, made before any
// site base is read (the URL parser tells sites apart by host), and the
// fixture pages of tests/fixtures/fics with their blanks filled.
#include <wx/string.h>

#include <map>
#include <string>

#include "support/loopback_server.h"

namespace fictest {

struct Sites {
  vxtest::LoopbackServer ffn, ao3, fim, hpf, mmo;
  void ClearRequests();
};
// The process's servers; the site bases point at them.
Sites& Servers();

wxString Fixture(const std::string& name);
// The fixture with every "@KEY@" replaced.
wxString Page(const std::string& name, const std::map<std::string, wxString>& blanks);
std::string Bytes(const wxString& page);

// Whole site pages of a made-up fic with n parts.
wxString FFNChapter(unsigned chapter, unsigned count, bool complete = true);
// The same pages of story `id` (FFNChapter's are of story 1204).
wxString FFNChapterOf(unsigned id, unsigned chapter, unsigned count, bool complete = true);
wxString AO3Work(unsigned count, const wxString& preface = wxString(), const wxString& endnotes = wxString());
wxString AO3Chapter(unsigned chapter, unsigned count);
// Another made-up work (id 6601, chapter ids 71 on) as the archive serves
// it today: the navigation list without its role, no share link to take
// the id from, a one-chapter text ended by "<!--/chapter-->". The first
// page is chapter 1's. anonymous: the byline holds no author link.
wxString AO3WorkToday(unsigned chapter, unsigned count, bool anonymous = false);
// The archive's log-in page, sent for a work open to logged-in users only.
wxString AO3LoginToday();
wxString MMOIndex(unsigned count);
wxString MMOChapter(unsigned chapter, unsigned count);
wxString HPFIndex(unsigned count, bool redirects = false);
wxString HPFChapter(unsigned chapter, unsigned count);
wxString FIMChapter(unsigned chapter, unsigned count);
// The FIM story page of tests/fixtures/fim (story 1042, two parts) as the
// site serves it whole, comment box included.
wxString FIMIndex();

}  // namespace fictest
