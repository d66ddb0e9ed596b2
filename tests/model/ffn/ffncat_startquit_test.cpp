// Start-up reads "ffnscat.dat" once; Quit writes it only when a download
// replaced the catalogue.
#include <gtest/gtest.h>

#include "app/initend.h"
#include "core/globalsettings.h"
#include "support/ffncatpages.h"
#include "sites/ffn/ffncatmanager.h"
#include "support/msgrecorder.h"
#include "support/recordfile.h"
#include "support/startquit.h"

namespace {

using FFNCatStartQuit = vxtest::StartQuitTest;

// The catalogue's own messages among those start-up and quit show.
size_t CatalogueMessages(const vxtest::MessageRecorder& messages) {
  // Counts only messages with the catalogue-load caption, so other start-up or quit messages do
  // not affect the checks.
  size_t n = 0;
  for (const auto& m : messages.Messages())
    if (m.caption == "Error in loading FFN Category data!") ++n;
  return n;
}

TEST_F(FFNCatStartQuit, NoFileNoCatalogueAndQuitWritesNone) {
  vxtest::MessageRecorder messages;
  // With no catalogue file, start-up still succeeds and creates the manager, but there is no
  // holder and catobtained stays false.
  ASSERT_TRUE(LoadAtStart());
  ASSERT_NE(ffn_catorganizer::main_manager, nullptr);
  EXPECT_FALSE(globalsettings::catobtained);
  EXPECT_FALSE(ffn_catorganizer::main_manager->GetHolder());
  // Quit clears the manager pointer and, with no catalogue, writes no file and shows no catalogue
  // message.
  ASSERT_TRUE(WriteAtFinish());
  EXPECT_EQ(ffn_catorganizer::main_manager, nullptr);
  EXPECT_FALSE(vxtest::FileExists("ffnscat.dat"));
  EXPECT_EQ(CatalogueMessages(messages), 0u);
}

TEST_F(FFNCatStartQuit, FileReadAtStartIsRewrittenOnlyAfterADownload) {
  auto holder = ffncattest::BuildCatalogue();
  ASSERT_TRUE(vxtest::WriteRecord(*holder, "ffnscat.dat"));
  const std::string original = vxtest::ReadFileBytes("ffnscat.dat");
  vxtest::MessageRecorder messages;

  ASSERT_TRUE(LoadAtStart());
  EXPECT_TRUE(globalsettings::catobtained);
  ASSERT_TRUE(ffn_catorganizer::main_manager->GetHolder());
  // Overwriting the file after loading proves that quit leaves it alone when the catalogue only
  // came from the file.
  ASSERT_TRUE(vxtest::WriteFileBytes("ffnscat.dat", "untouched"));
  ASSERT_TRUE(WriteAtFinish());
  EXPECT_EQ(vxtest::ReadFileBytes("ffnscat.dat"), "untouched");

  ASSERT_TRUE(vxtest::WriteFileBytes("ffnscat.dat", original));
  ASSERT_TRUE(LoadAtStart());
  // A new holder filled by a download and handed over through NewDone marks the catalogue as
  // replaced, so quit must write it.
  vxFFN_CatHolderPtr fresh = ffn_catorganizer::main_manager->GetNewHolder();
  ASSERT_TRUE(ffncattest::Download(*fresh, ffncattest::CatalogueSite()));
  ASSERT_TRUE(ffn_catorganizer::main_manager->NewDone());
  ASSERT_TRUE(vxtest::WriteFileBytes("ffnscat.dat", "old"));
  ASSERT_TRUE(WriteAtFinish());
  // The downloaded fixture site yields the same catalogue that BuildCatalogue wrote, so the
  // rewritten file equals the original bytes and overwrites "old".
  EXPECT_EQ(vxtest::ReadFileBytes("ffnscat.dat"), original);
  EXPECT_EQ(CatalogueMessages(messages), 0u);
}

TEST_F(FFNCatStartQuit, DamagedFileLeavesTheProgramWithoutACatalogue) {
  // The header promises three sections but none follow, so the read fails.
  ASSERT_TRUE(vxtest::WriteFileBytes("ffnscat.dat", "###FFN_CatHolder;0;true\nBaseObj Default Name;\n3\n"));
  vxtest::MessageRecorder messages;
  // Start-up itself still returns true; it only leaves no holder, shows one catalogue message, and
  // a ".bak" copy of the file exists.
  ASSERT_TRUE(LoadAtStart());
  EXPECT_FALSE(globalsettings::catobtained);
  EXPECT_FALSE(ffn_catorganizer::main_manager->GetHolder());
  EXPECT_EQ(CatalogueMessages(messages), 1u);
  EXPECT_TRUE(vxtest::FileExists("ffnscat.dat.bak"));
  ASSERT_TRUE(WriteAtFinish());
}

}  // namespace
