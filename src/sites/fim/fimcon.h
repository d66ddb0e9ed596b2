#pragma once
// The FIM option tables shared by the search, its panel, the story card
// parser and the FIM genre and character filters.
#include <wx/string.h>

namespace fimcon {

// Rating letters, in the order of ratlist; A means no restriction.
extern const wxString ratchars;
extern const wxString ratlist[4];

constexpr unsigned ordercount = 7;
extern const wxString orderlabel[ordercount];  // shown by the panel
extern const wxString ordername[ordercount];   // sent in the URL

constexpr unsigned genrecount = 19;
extern const wxString genrelist1[genrecount];  // URL ids
extern const wxString genrelist2[genrecount];  // labels

constexpr unsigned charcount = 209;
extern const wxString charnames[charcount];
extern const unsigned long charid[charcount];  // tag numbers in the URL

// The rating name of a letter of ratchars; empty for any other character.
wxString RatLookup(wchar_t letter);
// The URL value of a rating letter: empty for A, "everyone", "teen",
// "mature"; a letter outside ratchars is a programming error.
wxString RatSearchLookup(wchar_t letter);

}  // namespace fimcon
