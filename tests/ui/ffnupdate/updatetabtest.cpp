/*
 * Opens a saved results file in a new update tab, answering the frame's file dialog with the given
 * path.
 */
#include "updatetabtest.h"

#include "app/ui/vorlixframe.h"
#include "ffnupdate/ui/updatetab.h"

namespace vxtest {

vxUpdateTopLevel* UpdateTabTest::OpenSaved(const std::string& path) {
  // The answer is set before the command runs, so the dialog the command opens finds it.
  AnswerFileDialog(path);
  return NewTabBy<vxUpdateTopLevel>(vxID_OPENRESULTS);
}

}  // namespace vxtest
