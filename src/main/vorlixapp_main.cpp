#include <wx/wx.h>

class VorlixApp : public wxApp {
 public:
  bool OnInit() override { return false; }
};
wxIMPLEMENT_APP(VorlixApp);
