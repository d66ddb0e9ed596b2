/*
 * Writes a run's result files category by category, recording each finished path and stopping at
 * the first failure.
 */
#include "search/ui/displaypanelcore.h"

#include "core/msgbox.h"
#include "filters/categories.h"
#include "search/resultcollection.h"
#include "search/searchcore.h"

bool DisplayPanelCore::WriteResultFiles(vxResultCollection& results,
                                        const std::vector<unsigned>& categories) {
  // Cleared first, so a failed write leaves only the earlier files listed.
  written_.clear();
  for (unsigned k : categories) {
    if (!results.WriteToHTML(k)) {
      vxmsg::ShowFileError(vxmsg::FileErrorTitle::FileError, results.GetOutputError());
      return false;
    }
    written_.push_back(results.GetSearch()->GetCategories()->GetFullPath(k));
  }
  return true;
}
