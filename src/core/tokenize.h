#pragma once
// Splits texts into words for word matching (item titles and descriptions,
// word-sequence patterns of expressions).
#include <wx/arrstr.h>
#include <wx/string.h>

// Fixed delimiter groups; a character outside every group is a word character.
extern const wxString cc_ws;
extern const wxString cc_ascsym;
extern const wxString cc_mdelim;
extern const wxString cc_latin1;
extern const wxString cc_greek;
extern const wxString cc_armenian;
extern const wxString cc_hebrew;
extern const wxString cc_arab;
extern const wxString cc_devanag;
extern const wxString cc_thai;
extern const wxString cc_ethiopic;
extern const wxString cc_unispaces;
extern const wxString cc_unidash;
extern const wxString cc_uniquot;
extern const wxString cc_unibdot;
extern const wxString cc_moredelims;
extern const wxString cc_moredelims2;
extern const wxString cc_currsymb1;
extern const wxString cc_currsymb2;
extern const wxString cc_currsymb3;

// Unions of the groups above.
extern const wxString cc_mlatdelims;
extern const wxString cc_unidelims;
extern const wxString cc_mostdelims;  // "*" and "?" stay inside words
extern const wxString cc_alldelims;   // "*" and "?" split words too

// The words of `text` in order, as a new array the caller owns. With
// `split_at_wildcards` false, "*" and "?" are kept as pattern wildcards
// ("*?" is normalised to "?*" and "**" to "*").
wxArrayString* TokenizeString(const wxString& text, bool split_at_wildcards);
