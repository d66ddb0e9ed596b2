#include "support/progresswords.h"

#include "net/threads.h"
#include "support/eventrecorder.h"

namespace vxtest {

std::vector<std::string> ProgressWords(const EventRecorder& progress) {
  std::vector<std::string> out;
  static const char* actions[] = {"done", "halted", "skipped", "failed"};
  for (const auto& e : progress.Events()) {
    const wxEventType t = e->GetEventType();
    const auto* te = dynamic_cast<const vxThreadEvent*>(e.get());
    if (t == vx_DOWNL_START_EVENT) out.push_back("start");
    else if (t == vx_DOWNL_END_EVENT) out.push_back("end");
    else if (t == vx_DOWNL_EXITED_EVENT) out.push_back("exit");
    else if (t == vx_DOWNL_PHALT_EVENT) out.push_back("halt");
    else if (t == vx_DOWNL_RESET_EVENT) out.push_back("reset");
    else if (!te) continue;
    else if (t == vx_DOWNL_LABELS_EVENT) out.push_back("labels " + te->GetString1().ToStdString());
    else if (t == vx_DOWNL_CATCOUNT_EVENT) out.push_back("cats " + std::to_string(te->GetInt1()));
    else if (t == vx_DOWNL_PCOUNT_EVENT) out.push_back("count " + std::to_string(te->GetInt1()));
    else if (t == vx_DOWNL_PSTART_EVENT)
      out.push_back("page " + std::to_string(te->GetInt1()) + "/" + std::to_string(te->GetInt2()));
    else if (t == vx_DOWNL_PEND_EVENT) out.push_back(actions[te->GetResultAction()]);
    else if (t == vx_DOWNL_CATSTART_EVENT) out.push_back("cat " + te->GetString1().ToStdString());
    else if (t == vx_DOWNL_CATEND_EVENT) out.push_back(std::string("catend ") + actions[te->GetResultAction()]);
  }
  return out;
}

}  // namespace vxtest
