// The global filter groups and their file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "basefilter_testfilter.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/mapoffiltermaps.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace {

// Fixture for the map of filter groups; testType lives as long as each test, and the helpers below
// build and list groups of word filters.
class GlobalGroups : public vxtest::TempDirTest {
 protected:
  // Each filter is a word filter whose name and text are the same string; the caller owns the
  // returned group until Add stores it.
  static vxFilterMap* Group(const wxString& name, std::initializer_list<const char*> filters) {
    auto* group = new vxFilterMap();
    group->SetName(name);
    size_t pos = 0;
    for (const char* filter : filters) group->AddFilter(vxtest::NewWordFilter(filter, filter), pos);
    return group;
  }
  static void Add(vxMapOfFiltermaps& groups, vxFilterMap* group) {
    // The key is the group's own name, so a lookup key and GetName always agree for groups added
    // this way.
    groups.Maps()[group->GetName()].reset(group);
  }
  static wxString Names(const vxMapOfFiltermaps& groups) {
    // GetMapNames gives a newly allocated array, or nullptr when there are no groups, so "(none)"
    // lets tests compare one string in both cases.
    std::unique_ptr<wxArrayString> names(groups.GetMapNames());
    return names ? wxJoin(*names, ',') : wxString("(none)");
  }

  vxtest::WordFilterType testType;
};

// Sorting is by character code: 'A' (65) comes before 'b' (98), and lookups are case-sensitive, so
// "a" and "B" are not found.
TEST_F(GlobalGroups, OrderedByCharacterCodes) {
  vxMapOfFiltermaps groups;
  EXPECT_EQ(groups.GetMapNames(), nullptr);
  Add(groups, Group("b", {"x"}));
  Add(groups, Group("A", {"y"}));
  EXPECT_EQ(Names(groups), "A,b");
  // Starting at 99 shows whether a lookup wrote the index at all.
  size_t index = 99;
  EXPECT_TRUE(groups.FindMapIndex("A", index));
  EXPECT_EQ(index, 0u);
  EXPECT_TRUE(groups.FindMapIndex("b", index));
  EXPECT_EQ(index, 1u);
  EXPECT_FALSE(groups.FindMapIndex("a", index));
  EXPECT_TRUE(groups.NameExists("b"));
  EXPECT_FALSE(groups.NameExists("B"));
}

TEST_F(GlobalGroups, Rename) {
  vxMapOfFiltermaps groups;
  Add(groups, Group("A", {"f"}));
  Add(groups, Group("b", {"g"}));
  size_t index = 99;
  // Refused renames (a name already taken, an empty name, a group that does not exist) change
  // neither the names nor the index, which stays 99.
  EXPECT_FALSE(groups.RenameMap("A", "b", index));  // taken
  EXPECT_FALSE(groups.RenameMap("A", "", index));
  EXPECT_FALSE(groups.RenameMap("Z", "Y", index));
  EXPECT_EQ(Names(groups), "A,b");
  EXPECT_EQ(index, 99u);
  EXPECT_TRUE(groups.RenameMap("A", "A", index));
  EXPECT_EQ(index, 0u);
  // After the rename, c sorts after b, so the reported index moves from 0 to 1; the group's own
  // name is updated and its filter f is kept.
  EXPECT_TRUE(groups.RenameMap("A", "c", index));
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(Names(groups), "b,c");
  EXPECT_EQ(groups.Maps()["c"]->GetName(), "c");
  ASSERT_NE(groups.Maps()["c"]->GetItem("f"), nullptr);
}

TEST_F(GlobalGroups, Pointers) {
  vxMapOfFiltermaps groups;
  // GetPointer returns null unless both the group and the filter exist.
  EXPECT_EQ(groups.GetPointer("G", "f"), nullptr);
  Add(groups, Group("G", {"f"}));
  EXPECT_EQ(groups.GetPointer("G", "g"), nullptr);
  EXPECT_EQ(groups.GetPointer("H", "f"), nullptr);
  // The caller owns the returned record, which names the filter, its group and the map of groups.
  std::unique_ptr<vxFilterPointer> pointer(groups.GetPointer("G", "f"));
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer->filter, groups.Maps()["G"]->GetItem("f"));
  EXPECT_EQ(pointer->map, groups.Maps()["G"].get());
  EXPECT_EQ(pointer->groups, &groups);
  // The count EmptyMaps reports does not survive the call: a second call right after gives 0.
  EXPECT_EQ(groups.EmptyMaps(), 1u);
  EXPECT_EQ(groups.EmptyMaps(), 0u);
}

TEST_F(GlobalGroups, WrittenAndReadBack) {
  vxMapOfFiltermaps groups;
  Add(groups, Group("b", {"x", "y"}));
  Add(groups, Group("A", {"z"}));
  ASSERT_TRUE(groups.WriteToFile("gfilt.dat"));
  const std::string text = vxtest::ReadFileBytes("gfilt.dat");
  // Groups are written in name order, A before b, whatever the insertion order.
  EXPECT_LT(text.find("\nA;\n"), text.find("\nb;\n"));

  vxtest::MessageRecorder messages;
  vxMapOfFiltermaps back;
  // back already holds "old" before reading, but afterwards only A and b are left, so reading
  // replaces the groups instead of merging them.
  Add(back, Group("old", {"o"}));
  ASSERT_TRUE(back.ReadFromFile("gfilt.dat"));
  EXPECT_EQ(Names(back), "A,b");
  EXPECT_EQ(back.Maps()["b"]->GetCount(), 2u);
  EXPECT_EQ(back.Maps()["A"]->GetItem("z")->ToString(), "z");
  ASSERT_TRUE(back.WriteToFile("again.dat"));
  EXPECT_EQ(vxtest::ReadFileBytes("again.dat"), text);
  // A clean read raises no message and makes no backup copy.
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_FALSE(vxtest::FileExists("gfilt.dat.bak"));
}

TEST_F(GlobalGroups, MissingOrEmptyFileLeavesTheGroups) {
  vxtest::MessageRecorder messages;
  vxMapOfFiltermaps groups;
  Add(groups, Group("G", {"f"}));
  // Both a missing file and an empty file return false, keep the group G held before, and raise no
  // message.
  EXPECT_FALSE(groups.ReadFromFile("gfilt.dat"));
  ASSERT_TRUE(vxtest::WriteFileBytes("gfilt.dat", ""));
  EXPECT_FALSE(groups.ReadFromFile("gfilt.dat"));
  EXPECT_EQ(Names(groups), "G");
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_FALSE(vxtest::FileExists("gfilt.dat.bak"));
}

// One blank line after the last group is no damage; two lines are, and so
// is one line with text on it (what is left of a cut group).
TEST_F(GlobalGroups, OneBlankLineAtTheEndIsNoDamage) {
  vxMapOfFiltermaps source;
  Add(source, Group("A", {"a"}));
  ASSERT_TRUE(source.WriteToFile("clean.dat"));
  const std::string text = vxtest::ReadFileBytes("clean.dat");
  // Each tail is appended to a clean one-group file: an empty tail, a line break, CRLF or trailing
  // spaces still load; two line breaks or any "###" text count as damage.
  const struct {
    const char* tail;
    bool loads;
  } cases[] = {{"", true},          {"\n", true},      {"\r\n", true}, {"  \n", true},
               {"\n\n", false},     {"###\n", false},  {"###", false},
               {"###vxFilterMap;0;true\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tail " << testing::PrintToString(std::string(c.tail)));
    // Removing the previous case's backup makes FileExists reflect this case alone.
    std::remove("gfilt.dat.bak");
    ASSERT_TRUE(vxtest::WriteFileBytes("gfilt.dat", text + c.tail));
    vxtest::MessageRecorder messages;
    vxMapOfFiltermaps groups;
    EXPECT_EQ(groups.ReadFromFile("gfilt.dat"), c.loads);
    // Group A is read before the tail, so it stays even when the read fails; a failure gives
    // exactly one message and one .bak copy.
    EXPECT_EQ(Names(groups), "A");
    EXPECT_EQ(messages.Count(), c.loads ? 0u : 1u);
    EXPECT_EQ(vxtest::FileExists("gfilt.dat.bak"), !c.loads);
  }
}

// A file cut to a single line holds no group but is no empty file: it is
// kept as .bak, the user is told, and Quit does not write it away unseen.
TEST_F(GlobalGroups, FileCutToOneLineIsDamaged) {
  // A record header with or without its line break, and a bare word, each leave no group, one
  // message giving the reason and file, and a .bak copy equal to the input.
  for (const char* text : {"###vxFilterMap;0;true", "###vxFilterMap;0;true\n", "x"}) {
    SCOPED_TRACE(text);
    std::remove("gfilt.dat.bak");
    ASSERT_TRUE(vxtest::WriteFileBytes("gfilt.dat", text));
    vxtest::MessageRecorder messages;
    vxMapOfFiltermaps groups;
    EXPECT_FALSE(groups.ReadFromFile("gfilt.dat"));
    EXPECT_EQ(Names(groups), "(none)");
    ASSERT_EQ(messages.Count(), 1u);
    const std::string& message = messages.Messages()[0].text;
    EXPECT_NE(message.find("The file ends in the middle of a group!\nFile: gfilt.dat"), std::string::npos) << message;
    EXPECT_NE(message.find("gfilt.dat.bak"), std::string::npos) << message;
    EXPECT_EQ(vxtest::ReadFileBytes("gfilt.dat.bak"), text);
  }
  // Blank lines alone are an empty file.
  for (const char* text : {"\n", "   \n"}) {
    ASSERT_TRUE(vxtest::WriteFileBytes("gfilt.dat", text));
    std::remove("gfilt.dat.bak");
    vxtest::MessageRecorder messages;
    vxMapOfFiltermaps groups;
    // The return value is not checked here; this part only checks that no message is raised and no
    // backup is made.
    groups.ReadFromFile("gfilt.dat");
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_FALSE(vxtest::FileExists("gfilt.dat.bak"));
  }
}

// The file holds two records for G, one after the other; the reader keeps the second, so filter
// "second" is found.
TEST_F(GlobalGroups, LaterGroupOfTheSameNameReplacesTheEarlier) {
  vxMapOfFiltermaps one, two;
  Add(one, Group("G", {"first"}));
  Add(two, Group("G", {"second"}));
  ASSERT_TRUE(one.WriteToFile("1.dat"));
  ASSERT_TRUE(two.WriteToFile("2.dat"));
  ASSERT_TRUE(vxtest::WriteFileBytes(
      "gfilt.dat", vxtest::ReadFileBytes("1.dat") + vxtest::ReadFileBytes("2.dat")));
  vxMapOfFiltermaps groups;
  ASSERT_TRUE(groups.ReadFromFile("gfilt.dat"));
  EXPECT_EQ(Names(groups), "G");
  EXPECT_NE(groups.Maps()["G"]->GetItem("second"), nullptr);
}

TEST_F(GlobalGroups, DamagedMiddleRecordKeepsEarlierGroupsAndTheFile) {
  vxMapOfFiltermaps source;
  Add(source, Group("A", {"a"}));
  Add(source, Group("B", {"b"}));
  Add(source, Group("C", {"c"}));
  ASSERT_TRUE(source.WriteToFile("gfilt.dat"));
  std::string text = vxtest::ReadFileBytes("gfilt.dat");
  // Only B's filter line matches, since group name lines end in ';' (as in "\nA;\n"); "b c" puts a
  // blank into the word.
  const size_t at = text.find("\nb\n");  // B's only filter line
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 3, "\nb c\n");
  ASSERT_TRUE(vxtest::WriteFileBytes("gfilt.dat", text));

  vxtest::MessageRecorder messages;
  vxMapOfFiltermaps groups;
  // Reading stops at B: A, before it, is kept, and C, after it, is dropped.
  EXPECT_FALSE(groups.ReadFromFile("gfilt.dat"));
  EXPECT_EQ(Names(groups), "A");
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Message");
  const std::string& message = messages.Messages()[0].text;
  // The reason and the file; where the reader stopped is in the step log.
  EXPECT_NE(message.find("The word has a blank!\nFile: gfilt.dat\n"), std::string::npos) << message;
  // The message gives no position; ", LINE: " must not appear in it.
  EXPECT_EQ(message.find(", LINE: "), std::string::npos) << message;
  EXPECT_NE(message.find("gfilt.dat.bak"), std::string::npos) << message;
  EXPECT_EQ(vxtest::ReadFileBytes("gfilt.dat.bak"), text);
}

TEST_F(GlobalGroups, QuitRewritesADamagedFileAfterKeepingIt) {
  vxMapOfFiltermaps source;
  Add(source, Group("A", {"a"}));
  ASSERT_TRUE(source.WriteToFile("gfilt.dat"));
  // The appended B record is not accepted on load, so only A comes in and one message is raised.
  const std::string damaged =
      vxtest::ReadFileBytes("gfilt.dat") + "###vxFilterMap;0;true\nB;\nx\n###\n";
  ASSERT_TRUE(vxtest::WriteFileBytes("gfilt.dat", damaged));

  vxtest::MessageRecorder messages;
  filterglobals::LoadStrings();
  ASSERT_NE(filterglobals::global_filters, nullptr);
  EXPECT_EQ(Names(*filterglobals::global_filters), "A");
  EXPECT_EQ(messages.Count(), 1u);
  filterglobals::Shutdown();
  // Shutdown resets global_filters to null, rewrites gfilt.dat with A only, and leaves .bak
  // holding the damaged text, all with no further message.
  EXPECT_EQ(filterglobals::global_filters, nullptr);
  EXPECT_EQ(vxtest::ReadFileBytes("gfilt.dat.bak"), damaged);
  const std::string rewritten = vxtest::ReadFileBytes("gfilt.dat");
  EXPECT_NE(rewritten.find("\nA;\n"), std::string::npos);
  EXPECT_EQ(rewritten.find("\nB;\n"), std::string::npos);
  EXPECT_EQ(messages.Count(), 1u);
}

TEST_F(GlobalGroups, QuitReportsAFileThatCannotBeWritten) {
  // A directory in place of the file: loading reports nothing, but Shutdown's write fails with one
  // "File Error!" message naming gfilt.dat, and global_filters is still cleared.
  ASSERT_EQ(mkdir("gfilt.dat", 0755), 0);
  vxtest::MessageRecorder messages;
  filterglobals::LoadStrings();
  EXPECT_EQ(messages.Count(), 0u);
  filterglobals::Shutdown();
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "File Error!");
  EXPECT_NE(messages.Messages()[0].text.find("gfilt.dat"), std::string::npos);
  EXPECT_EQ(filterglobals::global_filters, nullptr);
}

}  // namespace
