// "gfilt.dat" holding expression filters.
#include <gtest/gtest.h>

#include <memory>

#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/mapoffiltermaps.h"
#include "support/exprtestitem.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace {

// Fixture for writing and reading expression-filter groups; it adds no state to
// vxtest::TempDirTest, and every test below uses relative file names such as gfilt.dat.
class GlobalExprGroups : public vxtest::TempDirTest {
 protected:
  // A group of expression filters, each given as name and source.
  static void AddGroup(vxMapOfFiltermaps& groups, const wxString& name,
                       std::initializer_list<std::pair<const char*, const char*>> filters) {
    // The group goes into groups.Maps()[name] through reset at the end, so the map's smart pointer
    // owns it and replaces whatever that name held before.
    auto* group = new vxFilterMap();
    group->SetName(name);
    group->SetDescription("group " + name);
    for (const auto& [fname, source] : filters) {
      auto* filter = new vxExpressionFilter();
      filter->SetName(fname);
      filter->SetFiltermapLink(group);
      // EXPECT rather than ASSERT, so a source that fails to parse is reported with the filter's
      // own error text while the group is still built and stored.
      EXPECT_TRUE(filter->FromString(source)) << filter->GetError();
      size_t pos = 0;
      group->AddFilter(filter, pos);
    }
    groups.Maps()[name].reset(group);
  }
};

// Pairs is added before Moods, yet the names read back as Moods,Pairs, so the order comes from the
// names and not from insertion.
TEST_F(GlobalExprGroups, TwoGroupsWrittenAndReadBackUnchanged) {
  vxMapOfFiltermaps groups;
  AddGroup(groups, "Pairs", {{"hp", "t;Harry & ~(Ron | Hermione)"}, {"snarry", "m;severus snape"}});
  AddGroup(groups, "Moods", {{"dark", "angst % death"}, {"fluff", "q;fluff* | ~t;sad"}});
  ASSERT_TRUE(groups.WriteToFile("gfilt.dat"));
  const std::string text = vxtest::ReadFileBytes("gfilt.dat");

  // The recorder exists before ReadFromFile runs, so any message raised while reading is counted;
  // a count of zero means a clean load.
  vxtest::MessageRecorder messages;
  vxMapOfFiltermaps back;
  ASSERT_TRUE(back.ReadFromFile("gfilt.dat"));
  EXPECT_EQ(messages.Count(), 0u);
  std::unique_ptr<wxArrayString> names(back.GetMapNames());
  EXPECT_EQ(wxJoin(*names, ','), "Moods,Pairs");
  vxFilterMap* pairs = back.Maps()["Pairs"].get();
  EXPECT_EQ(pairs->GetDescription(), "group Pairs");
  EXPECT_EQ(pairs->GetItem("hp")->ToString(), "t;Harry & ~(Ron | Hermione)");
  EXPECT_TRUE(pairs->GetItem("hp")->IsValid());
  vxtest::TestItem harry("Harry", "");
  vxtest::TestItem both("Harry", "with Ron");
  // harry has no Ron or Hermione anywhere, so the expression holds; both carries Ron in its
  // description, and the negated part rejects it.
  EXPECT_TRUE(pairs->GetItem("hp")->Match(&harry));
  EXPECT_FALSE(pairs->GetItem("hp")->Match(&both));
  ASSERT_TRUE(back.WriteToFile("again.dat"));
  // Byte equality with the first file shows that reading and writing again loses nothing.
  EXPECT_EQ(vxtest::ReadFileBytes("again.dat"), text);
}

TEST_F(GlobalExprGroups, DamagedMiddleRecordKeepsEarlierGroups) {
  vxMapOfFiltermaps groups;
  AddGroup(groups, "A", {{"a", "alpha"}});
  AddGroup(groups, "B", {{"b", "beta"}});
  AddGroup(groups, "C", {{"c", "gamma"}});
  ASSERT_TRUE(groups.WriteToFile("gfilt.dat"));
  std::string text = vxtest::ReadFileBytes("gfilt.dat");
  // Searching with the surrounding newlines finds B's source on a line of its own; the replacement
  // is seven characters where six stood.
  const size_t at = text.find("\nbeta\n");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 6, "\n(beta\n");  // unbalanced: no longer compiles
  ASSERT_TRUE(vxtest::WriteFileBytes("gfilt.dat", text));

  vxtest::MessageRecorder messages;
  // The load keeps A, read before the damage, and drops B and C; one message gives the reason and
  // names the .bak copy, which holds the damaged bytes.
  filterglobals::LoadStrings();
  ASSERT_NE(filterglobals::global_filters, nullptr);
  std::unique_ptr<wxArrayString> names(filterglobals::global_filters->GetMapNames());
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(wxJoin(*names, ','), "A");
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, "Message");
  const std::string& message = messages.Messages()[0].text;
  EXPECT_NE(message.find("The expression string is invalid!"), std::string::npos) << message;
  EXPECT_NE(message.find("gfilt.dat.bak"), std::string::npos) << message;
  EXPECT_EQ(vxtest::ReadFileBytes("gfilt.dat.bak"), text);

  // Shutdown writes the surviving groups over gfilt.dat with no second message and leaves the .bak
  // copy as it was.
  filterglobals::Shutdown();
  EXPECT_EQ(messages.Count(), 1u);
  EXPECT_EQ(vxtest::ReadFileBytes("gfilt.dat.bak"), text);
  const std::string rewritten = vxtest::ReadFileBytes("gfilt.dat");
  EXPECT_NE(rewritten.find("\nalpha\n"), std::string::npos);
  EXPECT_EQ(rewritten.find("beta"), std::string::npos);
}

}  // namespace
