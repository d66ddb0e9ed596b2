// A data file that is there but whose text cannot be decoded is damaged,
// not missing: start-up keeps it as .bak and says so, so Quit cannot
// destroy what is in it.
#include <gtest/gtest.h>

#include <string>

#include "app/initend.h"
#include "support/msgrecorder.h"
#include "support/startquit.h"

namespace {

struct DamagedCase {
  const char* file;
  const char* kind;
  std::string bytes;
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.file << " " << c.kind; }

class UndecodableDataFile : public vxtest::StartQuitTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(UndecodableDataFile, IsKeptAsBakAndReported) {
  const DamagedCase& c = GetParam();
  ASSERT_TRUE(vxtest::WriteFileBytes(c.file, c.bytes));
  vxtest::MessageRecorder recorder;
  ASSERT_TRUE(LoadAtStart());
  EXPECT_EQ(vxtest::ReadFileBytes(std::string(c.file) + ".bak"), c.bytes);
  bool told = false;
  for (const auto& message : recorder.Messages())
    told = told || message.text.find(std::string(c.file) + ".bak") != std::string::npos;
  EXPECT_TRUE(told) << "no message names the .bak file";
  ASSERT_TRUE(WriteAtFinish());
  EXPECT_EQ(vxtest::ReadFileBytes(std::string(c.file) + ".bak"), c.bytes);
}

std::vector<DamagedCase> Cases() {
  const std::string utf8_bom_then_invalid("\xEF\xBB\xBF\xFF", 4);
  // UTF-16LE: 'a', a high surrogate with no low one after it, 'b'.
  const std::string utf16_unpaired("\xFF\xFE" "a\0\x00\xD8" "b\0\n\0", 10);
  std::vector<DamagedCase> cases;
  for (const char* file : {"gfilt.dat", "htmlskel.dat", "ficmark.dat", "ffnscat.dat", "ao3mmcat.dat"}) {
    cases.push_back({file, "utf-8 mark, invalid utf-8", utf8_bom_then_invalid});
    cases.push_back({file, "utf-16 unpaired surrogate", utf16_unpaired});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryDataFile, UndecodableDataFile, testing::ValuesIn(Cases()));

}  // namespace
