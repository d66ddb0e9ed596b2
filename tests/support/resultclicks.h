#pragma once
// Driving result pages as a user does: a right click on a row opens the
// popup menu through the display's popup shower. And what a page shows.
#include <vector>

class vxHtmlResultCollection;

namespace vxtest {

// Shows page rcat, scrolls row `row` into view and right-clicks it. False
// when the row cannot be shown.
bool RightClickRow(vxHtmlResultCollection* display, unsigned long rcat, unsigned long row);

// The FFN story ids a page shows, in row order, header rows left out.
std::vector<unsigned long> ShownStoryIds(vxHtmlResultCollection* pages, unsigned long rcat);

}  // namespace vxtest
