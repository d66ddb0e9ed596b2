#pragma once
// The set-up the fic window tests share: settings and skeletons loaded in
// a fresh working folder, the downloads folder as default directory 4, a
// plain fic skeleton that writes the information block, and the main frame.
#include <gtest/gtest.h>

#include <wx/log.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

#include "app/ui/vorlixframe.h"
#include "core/globalsettings.h"
#include "core/skeleton.h"
#include "support/filetree.h"
#include "support/guiwait.h"
#include "support/quicktimings.h"
#include "support/startquit.h"

namespace fictest {

class FicWindowTest : public vxtest::StartQuitTest {
 protected:
  void SetUp() override {
    StartQuitTest::SetUp();
    previous_log = wxLog::SetActiveTarget(new wxLogStderr);
    ASSERT_TRUE(globalsettings::LoadAllSettings());
    downloads = vxtest::MakeDir("downloads");
    (*globalsettings::globaldirs)[4] = wxString::FromUTF8(downloads);
    LoadSkeletons();
    vxSkeletonFicPart* fic = mainskelc->AtIndexF(2);
    ASSERT_NE(fic, nullptr);
    fic->main_header = "<html><<#TEXT_FORM#>>";
    fic->item = "<h2><<#FICPART_LABEL#>></h2><<#FICPART_TEXT#>>";
    fic->main_footer = "</html>";
    frame = new VorlixFrame(nullptr, -1);
    windows.emplace_back(frame);
    frame->Show();
  }
  void TearDown() override {
    vxtest::CloseAll(windows);
    StartQuitTest::TearDown();
    delete wxLog::SetActiveTarget(previous_log != nullptr ? previous_log : new wxLogStderr);
  }

  vxtest::QuickFetchTimings quick;
  wxLog* previous_log = nullptr;
  std::string downloads;
  VorlixFrame* frame = nullptr;
  std::vector<wxWeakRef<wxWindow>> windows;
};

}  // namespace fictest
