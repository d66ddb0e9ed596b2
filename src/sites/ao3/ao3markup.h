#pragma once
// Finding markers in pieces of an AO3 page held by a scanner, and where an
// element opened in it closes when elements of its kind nest inside it.
#include <wx/string.h>

#include <cstddef>

class vxStringParser;

namespace ao3markup {

// Where the (ASCII) marker starts in the scanner's text at or after
// `from`, starting no later than `last_start`; npos when it does not.
size_t FindIn(const vxStringParser& text, const char* marker, size_t from, size_t last_start = static_cast<size_t>(-1));

// Where the element whose opening ends at `from` closes: the first `close`
// marker (starting before `to`) that the `open` markers after `from` leave
// unbalanced. Markers inside HTML comments are no markup and are skipped.
// npos when the element does not close there. Each marker is searched for
// from where it was last found, so the walk is one pass over the text.
size_t ClosingAt(const vxStringParser& text, size_t from, size_t to, const char* open, const char* close);

// Moves the scanner past the close of the element whose opening it has
// just passed (as ClosingAt, to the end of its text); `inner`, when given,
// takes the element's content. False, the scanner unmoved, when it does
// not close.
bool MovePastClosing(vxStringParser& scan, const char* open, const char* close, wxString* inner);

}  // namespace ao3markup
