/*
 * Checks the story-mark stores. A single vxFicMarkStore keeps one mark per id and drops an id set
 * to vxfm_NONE, while ficm::Initialize and ficm::StoreToFile load and save the global group of
 * three per-site stores in ficmark.dat. Saved files are compared byte for byte with records built
 * by StoreRecord and GroupFile. Damaged files written by hand must be copied to ficmark.dat.bak,
 * reported in one message and replaced by the next save. TearDown resets ficm::data so stores
 * loaded by one test never reach the next.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "core/ficmark.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"
#include "support/testlog.h"

namespace {

class FicMarks : public vxtest::TempDirTest {
 protected:
  // Resetting ficm::data before the base TearDown frees the stores a test loaded, so each test
  // starts with none.
  void TearDown() override {
    ficm::data.reset();
    vxtest::TempDirTest::TearDown();
  }
  // Valid only after ficm::Initialize has created ficm::data. n is the site index, 0 to 2, in the
  // order StoreToFile writes them: FanFiction, Archive of Our Own, Fimfiction.
  vxFicMarkStore* Store(unsigned n) { return ficm::data->GetStore(n); }
};

// Builds one store record as it is written: header line, name line ending in ';', count line, all
// id;mark pairs on one line, then "###". For example, StoreRecord("FanFiction", "1", "123;1")
// holds one pair: id 123 with mark 1.
std::string StoreRecord(const std::string& name, const std::string& count,
                        const std::string& pairs) {
  return "###FicMarkStore;0;true\n" + name + " FicMark Store;\n" + count + "\n" + pairs + "\n###\n";
}

// Wraps store records in the group header. groups is the store count the file claims, written
// before the records; each record already ends in a newline.
std::string GroupFile(const std::string& groups, const std::string& stores) {
  return "###FicMarkGroupStore;0;true\nThe FicMarkGroupStore;\n" + groups + "\n" + stores + "###\n";
}

// Setting vxfm_NONE on an absent id returns false and adds nothing. Setting a mark again replaces
// it without raising the count, and setting vxfm_NONE on a present id removes it.
TEST_F(FicMarks, SettingMarks) {
  vxFicMarkStore store("Test");
  EXPECT_FALSE(store.SetMark(5, vxfm_NONE));
  EXPECT_EQ(store.GetCount(), 0u);
  EXPECT_TRUE(store.SetMark(5, vxfm_READ));
  EXPECT_TRUE(store.SetMark(5, vxfm_INTERESTING));
  EXPECT_EQ(store.GetCount(), 1u);
  EXPECT_EQ(store.GetValue(5), vxfm_INTERESTING);
  EXPECT_EQ(store.GetValue(6), vxfm_NONE);
  EXPECT_TRUE(store.SetMark(5, vxfm_NONE));
  EXPECT_EQ(store.GetCount(), 0u);
  EXPECT_EQ(store.GetValue(5), vxfm_NONE);
}

// Worker threads read marks for row colours while the main thread sets
// them; with the store's lock nothing is lost and every read sees a mark
// that was set.
TEST_F(FicMarks, MarksSetAndReadFromSeveralThreads) {
  vxFicMarkStore store("Test");
  const unsigned long per_thread = 2000;
  std::vector<std::thread> threads;
  // The two writers cover the disjoint ranges 0 to 1999 and 2000 to 3999. Each sets every id to
  // READ and then clears the odd ones, so 2000 ids stay marked.
  for (unsigned long t = 0; t < 2; ++t) {
    threads.emplace_back([&store, t, per_thread] {
      for (unsigned long i = 0; i < per_thread; ++i) {
        store.SetMark(t * per_thread + i, vxfm_READ);
        if (i % 2) store.SetMark(t * per_thread + i, vxfm_NONE);
      }
    });
  }
  bool reads_ok = true;
  // The reader may catch either state of any id, so only a value other than NONE or READ counts as
  // a failure. reads_ok is written only by this thread and read after the joins.
  threads.emplace_back([&store, &reads_ok, per_thread] {
    for (unsigned long i = 0; i < 2 * per_thread; ++i) {
      const vx_FicMark mark = store.GetValue(i);
      if (mark != vxfm_NONE && mark != vxfm_READ) reads_ok = false;
      store.GetCount();
    }
  });
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(reads_ok);
  EXPECT_EQ(store.GetCount(), per_thread);
  // Id 2002 is even in the second thread's range and stays READ; 2003 is odd and was cleared.
  EXPECT_EQ(store.GetValue(per_thread + 2), vxfm_READ);
  EXPECT_EQ(store.GetValue(per_thread + 3), vxfm_NONE);
}

// Before Initialize there are no stores, so StoreToFile succeeds without writing. Initialize
// without a file returns false but still creates three empty stores and shows no message. The save
// then writes all three with their site names.
TEST_F(FicMarks, SavedFileHasOneRecordPerSite) {
  vxtest::MessageRecorder recorder;
  EXPECT_TRUE(ficm::StoreToFile());  // nothing loaded: nothing to save
  EXPECT_FALSE(vxtest::FileExists("ficmark.dat"));
  EXPECT_FALSE(ficm::Initialize());  // no file yet: empty stores, nobody told
  EXPECT_EQ(recorder.Count(), 0u);
  Store(0)->SetMark(123, vxfm_READ);
  ASSERT_TRUE(ficm::StoreToFile());
  EXPECT_EQ(vxtest::ReadFileBytes("ficmark.dat"),
            GroupFile("3", StoreRecord("FanFiction", "1", "123;1") +
                               StoreRecord("Archive of Our Own", "0", "") +
                               StoreRecord("Fimfiction", "0", "")));
}

TEST_F(FicMarks, RoundTrip) {
  ficm::Initialize();
  // 4000000000 is above the signed 32-bit range, so this checks that large unsigned ids survive
  // the file.
  Store(0)->SetMark(4000000000UL, vxfm_DOWNLOADED);
  Store(0)->SetMark(7, vxfm_IGNORE);
  Store(1)->SetMark(99, vxfm_INTERESTING);
  Store(2)->SetMark(1, vxfm_READ);
  Store(2)->SetMark(2, vxfm_READ);
  ASSERT_TRUE(ficm::StoreToFile());

  vxtest::MessageRecorder recorder;
  ASSERT_TRUE(ficm::Initialize());
  EXPECT_EQ(recorder.Count(), 0u);
  EXPECT_EQ(ficm::data->GetGroupCount(), 3u);
  EXPECT_EQ(Store(0)->GetCount(), 2u);
  EXPECT_EQ(Store(0)->GetValue(4000000000UL), vxfm_DOWNLOADED);
  EXPECT_EQ(Store(0)->GetValue(7), vxfm_IGNORE);
  EXPECT_EQ(Store(1)->GetCount(), 1u);
  EXPECT_EQ(Store(1)->GetValue(99), vxfm_INTERESTING);
  EXPECT_EQ(Store(2)->GetCount(), 2u);
  EXPECT_EQ(Store(2)->GetValue(2), vxfm_READ);
}

// A file with fewer stores is accepted and the group count stays 2 as read. Store(2) still exists
// and is empty.
TEST_F(FicMarks, FileWithTwoStoresLeavesTheThirdEmpty) {
  ASSERT_TRUE(vxtest::WriteFileBytes(
      "ficmark.dat", GroupFile("2", StoreRecord("FanFiction", "1", "10;2") +
                                        StoreRecord("Archive of Our Own", "1", "20;3"))));
  ASSERT_TRUE(ficm::Initialize());
  EXPECT_EQ(ficm::data->GetGroupCount(), 2u);
  EXPECT_EQ(Store(0)->GetValue(10), vxfm_IGNORE);
  EXPECT_EQ(Store(1)->GetValue(20), vxfm_INTERESTING);
  EXPECT_EQ(Store(2)->GetCount(), 0u);
}

// The count line says 3, but id 5 appears twice. The later mark, 3 (INTERESTING), wins and the
// count becomes 2. The saved file then reads back with no message, so its count matches its pairs.
TEST_F(FicMarks, DuplicateIdCountsOnceAndSavesCleanly) {
  ASSERT_TRUE(vxtest::WriteFileBytes(
      "ficmark.dat", GroupFile("1", StoreRecord("FanFiction", "3", "5;1;6;2;5;3"))));
  ASSERT_TRUE(ficm::Initialize());
  EXPECT_EQ(Store(0)->GetCount(), 2u);
  EXPECT_EQ(Store(0)->GetValue(5), vxfm_INTERESTING);
  ASSERT_TRUE(ficm::StoreToFile());
  vxtest::MessageRecorder recorder;
  ASSERT_TRUE(ficm::Initialize());
  EXPECT_EQ(Store(0)->GetCount(), 2u);
  EXPECT_EQ(recorder.Count(), 0u);
}

// Each damaged file makes Initialize return false with exactly one message. The message quotes the
// reader's error and names the file and its .bak copy, but not the line position, which goes only
// to the log. The .bak holds the original bytes.
TEST_F(FicMarks, DamagedFilesAreKeptAndReportedOnce) {
  struct Case {
    const char* what;
    std::string file;
    const char* error;
  };
  const std::string ok_ffn = StoreRecord("FanFiction", "1", "10;2");
  // "pairs line too short": a count of 2 needs 4 fields, but the line has 2. "too many stores": 4
  // exceeds the three sites. "file cut short": the 51-byte group header plus the "1" line leave
  // the 60-byte cut inside the store's header line, which then lacks its 3 fields.
  const Case cases[] = {
      {"mark too high", GroupFile("1", StoreRecord("FanFiction", "1", "10;7")),
       "Error in getting mark value : is too high!"},
      {"mark not a number", GroupFile("1", StoreRecord("FanFiction", "1", "10;x")),
       "Error in getting mark value : is not a number!"},
      {"id not a number", GroupFile("1", StoreRecord("FanFiction", "1", "-3;1")),
       "The fic id is not a positive integer!"},
      {"count not a number", GroupFile("1", StoreRecord("FanFiction", "one", "10;1")),
       "The item count is not an integer!"},
      {"pairs line too short", GroupFile("1", StoreRecord("FanFiction", "2", "10;1")),
       "The line does not have 4 fields!"},
      {"too many stores", GroupFile("4", ok_ffn), "The number of groups is too large!"},
      {"store count not a number", GroupFile("three", ok_ffn),
       "The groups count is not an integer!"},
      {"second store broken", GroupFile("2", ok_ffn + StoreRecord("Archive", "1", "1;9")),
       "Faliure in reading group 1"},
      {"file cut short", GroupFile("1", ok_ffn).substr(0, 60), "The line does not have 3 fields!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(vxtest::WriteFileBytes("ficmark.dat", c.file));
    vxtest::MessageRecorder recorder;
    EXPECT_FALSE(ficm::Initialize());
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_NE(recorder.Messages()[0].text.find(c.error), std::string::npos)
        << recorder.Messages()[0].text;
    EXPECT_NE(recorder.Messages()[0].text.find("ficmark.dat.bak"), std::string::npos);
    // The box names the file; where the reader stopped is in the step log.
    EXPECT_NE(recorder.Messages()[0].text.find("\nFile: ficmark.dat\n"), std::string::npos);
    EXPECT_EQ(recorder.Messages()[0].text.find(", LINE: "), std::string::npos);
    EXPECT_TRUE(vxtest::LogContains(", LINE: "));
    EXPECT_EQ(vxtest::ReadFileBytes("ficmark.dat.bak"), c.file);
    EXPECT_TRUE(vxtest::LogContains(c.error));
    // Marking still works and the next save writes a readable file.
    EXPECT_TRUE(Store(2)->SetMark(1, vxfm_READ));
    ASSERT_TRUE(ficm::StoreToFile());
    EXPECT_TRUE(ficm::Initialize());
  }
}

// When the damaged file cannot be kept as .bak, the user is told and Quit
// leaves the file as it is instead of overwriting it.
TEST_F(FicMarks, DamagedFileThatCannotBeKeptIsNotOverwritten) {
  const std::string damaged = GroupFile("1", StoreRecord("FanFiction", "1", "10;7"));
  ASSERT_TRUE(vxtest::WriteFileBytes("ficmark.dat", damaged));
  // A directory named ficmark.dat.bak makes the copy fail. StoreToFile then refuses to save and
  // returns false, leaving the damaged bytes in place.
  ASSERT_EQ(mkdir("ficmark.dat.bak", 0755), 0);  // no file can be written there
  vxtest::MessageRecorder recorder;
  EXPECT_FALSE(ficm::Initialize());
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_NE(recorder.Messages()[0].text.find("could not be kept as ficmark.dat.bak"), std::string::npos)
      << recorder.Messages()[0].text;
  EXPECT_TRUE(Store(2)->SetMark(1, vxfm_READ));
  EXPECT_FALSE(ficm::StoreToFile());
  EXPECT_EQ(vxtest::ReadFileBytes("ficmark.dat"), damaged);
  // A later start that reads a good file saves again.
  ASSERT_TRUE(vxtest::WriteFileBytes("ficmark.dat", GroupFile("1", StoreRecord("FanFiction", "1", "10;2"))));
  // Reading a good file lifts that refusal, so the following save succeeds.
  EXPECT_TRUE(ficm::Initialize());
  EXPECT_TRUE(ficm::StoreToFile());
}

}  // namespace
