#pragma once
// Reads the counts a run's end line shows, as a user adds them up: each
// "N of T <items> ..." sentence, "N <items> checked" and "N complete
// <items> ... skipped" (the updated count is among the checked, not beside
// them). Every sentence of one line must name the same total T.
#include <wx/string.h>

namespace vxtest {

// The sum of the counts of `line` over the items named `one` or
// `several`, in either case ("Fics checked" after "fics not reached"); -1
// when two sentences name different totals.
long CountsInLine(const wxString& line, const wxString& one, const wxString& several);
// The same for Update Fics' end line: its fics, or its HTML files for a
// run stopped while the folder was read.
long FicsInEndLine(const wxString& line);

}  // namespace vxtest
