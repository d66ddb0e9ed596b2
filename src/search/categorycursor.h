#pragma once
// What the walk of a search over several categories needs of its search.
#include <wx/string.h>

// The categories a search walks, one at a time.
class vxCategoryCursor {
 public:
  // Back before the first category.
  virtual void ResetIndex() = 0;
  // On to the next category; false after the last.
  virtual bool NextIndex() = 0;
  virtual long GetNumCats() const = 0;
  // The current category's name as the run's lines show it.
  virtual wxString ShownCatName() const = 0;

 protected:
  ~vxCategoryCursor() = default;
};
