#pragma once
// The AO3 option tables (ratings, orientations, warnings and sort orders
// with the site's ids), the letter sets of AO3 works, the start of the
// works-listing URL and the encoding of a works query. The label lists are
// built once at start-up and only read afterwards, from any thread.
#include <wx/arrstr.h>
#include <wx/string.h>

namespace ao3con {

constexpr unsigned rat_count = 6;
constexpr unsigned soc_count = 7;
constexpr unsigned warn_count = 7;
constexpr unsigned order_count = 9;

// Label 0 is "Any" and adds no query key; label n stands for id n - 1.
extern const wxString rat_labels[rat_count];
extern const wxString rat_ids[rat_count - 1];
extern const wxString soc_labels[soc_count];
extern const wxString soc_ids[soc_count - 1];
extern const wxString warn_labels[warn_count];
extern const wxString warn_ids[warn_count - 1];
extern const wxString order_labels[order_count];
extern const wxString order_ids[order_count];  // sort columns

// Letter sets of AO3 works and filters.
extern const wxString rating_ac;  // "GTME_"
extern const wxString orient_ac;  // "FGHMOS_"
extern const wxString warn1_ac;   // "W_NE"
extern const wxString warn2_ac;   // "VDRP"
constexpr wchar_t unchar = '_';

// The option choices show these; made by SetupLists.
extern wxArrayString rat_list;
extern wxArrayString soc_list;
extern wxArrayString warn_list;
extern wxArrayString order_list;

extern const wxString AO3_HOST;
// How a run's reasons name the site.
extern const wxString AO3_SITENAME;
// "http://" + AO3_HOST, or VORLIX_AO3_BASE when set; read once. No "/" at
// the end.
const wxString& AO3Base();
// AO3Base() + "/works?utf8=%E2%9C%93&commit=Sort+and+Filter".
const wxString& url_start();

void SetupLists();
// A tag or fandom name as the works query wants it.
wxString AO3Encode(const wxString& text);
// The option keys of a works query; empty when an index is out of its table.
wxString MakeUrlPart(unsigned rating, unsigned orientation, unsigned warning, const wxString& tags,
                     bool complete);

}  // namespace ao3con
