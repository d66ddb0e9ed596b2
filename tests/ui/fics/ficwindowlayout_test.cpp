// The fic download dialogs as a user sees them: within their own size, the
// copy-name button as large as its label, and a fic's title and author
// shown as the page gives them, '&' and all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

#include "fics/ui/downdialog.h"
#include "ficwindowtest.h"
#include "sites/ffn/ffnficextract.h"
#include "support/guiwait.h"
#include "support/layoutcheck.h"

namespace {

using ::testing::IsEmpty;

// Fixture on the shared fic window set-up; every dialog it opens goes into `windows`, so the
// shared TearDown closes whatever a failed check leaves open.
class FicWindowLayoutTest : public fictest::FicWindowTest {
 protected:
  // Builds an FFN extract with fixed id 1400, two parts and the given title and author, moves it
  // into a new download dialog under the frame, and returns only once the dialog reports itself
  // shown.
  vxDown_Dialog* OpenForFic(const wxString& title, const wxString& author) {
    auto extract = std::make_unique<vxFicExtract_FFN>();
    extract->fic_id = 1400;
    extract->part_count = 2;
    extract->fic_title = title;
    extract->author_name = author;
    auto* dialog = new vxDown_Dialog(frame, wxID_ANY, "", std::move(extract));
    windows.emplace_back(dialog);
    dialog->Show();
    vxtest::WaitFor([&] { return dialog->IsShown(); });
    return dialog;
  }
  // Depth first, a parent's wxStaticText label comes before those of its children; GetLabelText
  // gives the text without wx's mnemonic markup, which is what the user reads.
  static std::vector<wxString> ShownTexts(wxWindow* root) {
    std::vector<wxString> out;
    for (wxWindow* child : root->GetChildren()) {
      if (auto* text = dynamic_cast<wxStaticText*>(child)) out.push_back(text->GetLabelText());
      std::vector<wxString> inner = ShownTexts(child);
      out.insert(out.end(), inner.begin(), inner.end());
    }
    return out;
  }
};

TEST_F(FicWindowLayoutTest, TheUrlDialogFitsItsSizeAndItsCopyButtonShowsItsLabel) {
  vxtest::SendCommand(frame, 6109);
  // If several such dialogs are children of the frame, the last one found is the one checked.
  vxDown_Dialog2* dialog = nullptr;
  for (wxWindow* child : frame->GetChildren())
    if (auto* found = dynamic_cast<vxDown_Dialog2*>(child)) dialog = found;
  ASSERT_NE(dialog, nullptr);
  // Registered so TearDown closes it whatever the checks below do.
  windows.emplace_back(dialog);
  EXPECT_TRUE(vxtest::HasGivenSize(dialog, wxSize(760, 305))) << dialog->GetSize().x << "x" << dialog->GetSize().y;
  EXPECT_THAT(vxtest::CrampedWindows(dialog), IsEmpty());
  const std::vector<wxButton*> copy = vxtest::LabelledButtons(dialog, {"c"});
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_TRUE(vxtest::FitsItsLabel(copy[0])) << copy[0]->GetSize().x << "x" << copy[0]->GetSize().y;
}

TEST_F(FicWindowLayoutTest, TheFicDialogShowsTitleAndAuthorAsGivenWithinItsSize) {
  // Single, doubled and entity-looking '&' must all come back as given: "x&&y" shown as "x&y", or
  // "Tom & Jerry &amp; Co" with "&amp;" turned into "&", would fail.
  const struct {
    const char* title;
    const char* author;
  } cases[] = {
      {"Tom & Jerry &amp; Co", "A & B"},
      {"&Plain", "x&&y"},
      {"No marks", "kestrel"},
  };
  for (const auto& c : cases) {
    vxDown_Dialog* dialog = OpenForFic(wxString::FromUTF8(c.title), wxString::FromUTF8(c.author));
    EXPECT_EQ(dialog->GetTitleLabel()->GetLabelText(), wxString::FromUTF8(c.title));
    const std::vector<wxString> texts = ShownTexts(dialog);
    EXPECT_THAT(texts, ::testing::Contains(wxString::FromUTF8(c.author))) << c.author;
    EXPECT_TRUE(vxtest::HasGivenSize(dialog, wxSize(705, 245))) << dialog->GetSize().x << "x" << dialog->GetSize().y;
    EXPECT_THAT(vxtest::CrampedWindows(dialog), IsEmpty()) << c.title;
    // Forced close, then a weak reference waits until the dialog is destroyed, so each case checks
    // a dialog of its own.
    dialog->Close(true);
    wxWeakRef<wxWindow> gone(dialog);
    vxtest::WaitFor([&] { return !gone; });
  }
}

}  // namespace
