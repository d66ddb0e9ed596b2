// The catalogue manager: "ffnscat.dat" at start and quit, swapping a
// downloaded catalogue in, and the 32 search slots.
#include <gtest/gtest.h>
#include <wx/defs.h>

#include "support/ffncatpages.h"
#include "sites/ffn/ffncatmanager.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace {

// Every test in this fixture reads and writes its files by bare name, such as "ffnscat.dat" and
// "ffnscat.dat.bak".
class FFNCatManager : public vxtest::TempDirTest {};

// A manager whose current catalogue came from a download.
void DownloadInto(vxFFN_CatManager& manager) {
  // GetNewHolder hands out an empty holder only while no other download is pending. NewDone then
  // swaps it in as the current catalogue, and it refuses a holder whose download is not complete.
  vxFFN_CatHolderPtr fresh = manager.GetNewHolder();
  ASSERT_TRUE(fresh);
  ASSERT_TRUE(ffncattest::Download(*fresh, ffncattest::CatalogueSite())) << fresh->GetError();
  ASSERT_TRUE(manager.NewDone());
}

// With no file on disk, loading fails quietly: no holder and no message box. Because nothing is
// loaded, WriteToFile has nothing to save and creates no file.
TEST_F(FFNCatManager, NoFileMeansNoCatalogueAndNoMessage) {
  vxtest::MessageRecorder messages;
  vxFFN_CatManager manager;
  EXPECT_FALSE(manager.ReadFromFile());
  EXPECT_FALSE(manager.GetHolder());
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_FALSE(manager.WriteToFile());
  EXPECT_FALSE(vxtest::FileExists("ffnscat.dat"));
}

// A downloaded catalogue counts as changed, so it is saved. The same catalogue read back from disk
// is not changed, so writing it again is skipped.
TEST_F(FFNCatManager, DownloadIsWrittenAtQuitAndReadBackUnchangedIsNot) {
  vxtest::MessageRecorder messages;
  std::string written;
  {
    vxFFN_CatManager manager;
    DownloadInto(manager);
    EXPECT_TRUE(manager.IsChanged());
    EXPECT_TRUE(manager.WriteToFile());
    written = vxtest::ReadFileBytes("ffnscat.dat");
    EXPECT_FALSE(written.empty());
  }
  vxFFN_CatManager manager;
  ASSERT_TRUE(manager.ReadFromFile());
  ASSERT_TRUE(manager.GetHolder());
  EXPECT_TRUE(manager.GetHolder()->CrossIsComplete());
  EXPECT_FALSE(manager.IsChanged());
  // Foreign bytes written over the file show whether WriteToFile rewrites it. The expected result
  // is that they survive untouched.
  ASSERT_TRUE(vxtest::WriteFileBytes("ffnscat.dat", "left alone"));
  EXPECT_FALSE(manager.WriteToFile());
  EXPECT_EQ(vxtest::ReadFileBytes("ffnscat.dat"), "left alone");
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(FFNCatManager, DamagedFileIsKeptAsBakAndReported) {
  {
    vxFFN_CatManager manager;
    DownloadInto(manager);
    ASSERT_TRUE(manager.WriteToFile());
  }
  std::string bytes = vxtest::ReadFileBytes("ffnscat.dat");
  // The three bytes "\n0;" start the Bleach line and become "\n9;". That makes the line's leading
  // category field one the reader rejects.
  bytes.replace(bytes.find("\n0;Bleach;"), 3, "\n9;");
  ASSERT_TRUE(vxtest::WriteFileBytes("ffnscat.dat", bytes));
  vxtest::MessageRecorder messages;
  vxFFN_CatManager manager;
  EXPECT_FALSE(manager.ReadFromFile());
  EXPECT_FALSE(manager.GetHolder());
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Error in loading FFN Category data!");
  // A notice: OK closes it, there is nothing to cancel.
  EXPECT_EQ(messages.Messages()[0].style, long(wxOK | wxICON_WARNING));
  EXPECT_NE(messages.Messages()[0].text.find("The category field is invalid!"), std::string::npos);
  EXPECT_NE(messages.Messages()[0].text.find("ffnscat.dat.bak"), std::string::npos);
  // The .bak copy holds exactly the damaged bytes. With no catalogue loaded, a later write neither
  // restores nor replaces the damaged file.
  EXPECT_EQ(vxtest::ReadFileBytes("ffnscat.dat.bak"), bytes);
  EXPECT_FALSE(manager.WriteToFile());
  EXPECT_EQ(vxtest::ReadFileBytes("ffnscat.dat"), bytes);
}

TEST_F(FFNCatManager, OneDownloadAtATimeAndIncompleteOnesAreDiscarded) {
  vxFFN_CatManager manager;
  EXPECT_FALSE(manager.NewDone());
  EXPECT_FALSE(manager.DiscardNew());
  vxFFN_CatHolderPtr first = manager.GetNewHolder();
  ASSERT_TRUE(first);
  // A second request while the first holder is still pending gets a null pointer.
  EXPECT_FALSE(manager.GetNewHolder());
  // NewDone on an empty holder fails and also drops that holder. HasNewHolder is then false, and
  // GetNewHolder succeeds again below.
  EXPECT_FALSE(manager.NewDone());  // nothing downloaded: not complete
  EXPECT_FALSE(manager.HasNewHolder());
  EXPECT_FALSE(manager.GetHolder());
  EXPECT_FALSE(manager.IsChanged());
  ASSERT_TRUE(manager.GetNewHolder());
  // DiscardNew succeeds only while a holder is pending; the earlier call with none pending
  // returned false. Discarding leaves no catalogue, so nothing is written.
  EXPECT_TRUE(manager.DiscardNew());
  EXPECT_FALSE(manager.WriteToFile());
}

// Holders are shared pointers, so a catalogue replaced by a newer download stays alive while a
// caller keeps its pointer. A use count of 1 shows the manager itself has let it go.
TEST_F(FFNCatManager, ReplacedCatalogueLivesWhileSomeoneHoldsIt) {
  vxFFN_CatManager manager;
  DownloadInto(manager);
  vxFFN_CatHolderPtr in_use = manager.GetHolder();
  const vxFFNSCategory* category = in_use->GetSection(0)->ItemAtIndex(0);
  DownloadInto(manager);
  EXPECT_NE(manager.GetHolder(), in_use);
  EXPECT_EQ(category->GetName(), "Bleach");  // still readable
  EXPECT_EQ(in_use.use_count(), 1);
}

// Slots 0 to 31 are handed out in order, and the 33rd request gets -1. Removing a free slot or
// slot 32 fails. The next registration reuses the lowest freed slot, here 5.
TEST(FFNCatManagerSlots, ThirtyTwoSlots) {
  vxFFN_CatManager manager;
  wxEvtHandler window;
  for (int n = 0; n < 32; ++n) EXPECT_EQ(manager.RegisterSearch(&window), n);
  EXPECT_EQ(manager.RegisterSearch(&window), -1);
  EXPECT_TRUE(manager.RemoveSearch(5));
  EXPECT_FALSE(manager.RemoveSearch(5));
  EXPECT_FALSE(manager.RemoveSearch(32));
  EXPECT_EQ(manager.GetRegisteredCount(), 31u);
  EXPECT_EQ(manager.RegisterSearch(&window), 5);
}

}  // namespace
