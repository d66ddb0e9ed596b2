// A filter map's record: written, read back, and refused when damaged.
#include <gtest/gtest.h>

#include <memory>

#include "basefilter_testfilter.h"
#include "core/recordio.h"
#include "core/utils.h"
#include "filters/filtermap.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

class FilterMapRecord : public vxtest::TempDirTest {
 protected:
  static std::string Text(const std::string& path) { return vxtest::ReadFileBytes(path); }

  // Lives as long as each test, which covers every read of a TestWordFilter record below.
  vxtest::WordFilterType testType;
};

// The names, description and filter texts hold ';', a newline, braces, '#' and '^'. The filters
// are added out of order and read back in name order, and a second write gives the same bytes.
TEST_F(FilterMapRecord, WrittenAndReadBackUnchanged) {
  vxFilterMap map;
  map.SetName("Group; one");
  map.SetDescription("two\nlines {x}");
  size_t pos = 0;
  auto* beta = vxtest::NewWordFilter("Beta", "be#ta;");
  beta->SetDescription("the b one");
  map.AddFilter(beta, pos);
  map.AddFilter(vxtest::NewWordFilter("Alpha", "al^pha"), pos);
  map.AddFilter(vxtest::NewWordFilter("Gamma", ""), pos);
  ASSERT_TRUE(vxtest::WriteRecord(map, "map.dat"));

  vxFilterMap back;
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(back, "map.dat", &error)) << error;
  EXPECT_EQ(back.GetName(), "Group; one");
  EXPECT_EQ(back.GetDescription(), "two\nlines {x}");
  ASSERT_EQ(back.GetCount(), 3u);
  std::unique_ptr<wxArrayString> names(back.GetNameList());
  EXPECT_EQ(wxJoin(*names, ','), "Alpha,Beta,Gamma");
  EXPECT_EQ(back.GetItem("Alpha")->ToString(), "al^pha");
  EXPECT_EQ(back.GetItem("Beta")->ToString(), "be#ta;");
  EXPECT_EQ(back.GetItem("Beta")->GetDescription(), "the b one");
  EXPECT_TRUE(back.GetItem("Gamma")->IsEmpty());
  ASSERT_TRUE(vxtest::WriteRecord(back, "again.dat"));
  EXPECT_EQ(Text("again.dat"), Text("map.dat"));
}

TEST_F(FilterMapRecord, EmptyMapHoldsOnlyTheCountLine) {
  vxFilterMap map;
  map.SetName("E");
  ASSERT_TRUE(vxtest::WriteRecord(map, "empty.dat"));
  // An empty map writes its type header, the name line "E;", the count 0 and the closing ###.
  EXPECT_EQ(Text("empty.dat"), "###vxFilterMap;0;true\nE;\n0\n###\n");
  vxFilterMap back;
  wxString error;
  EXPECT_TRUE(vxtest::ReadRecord(back, "empty.dat", &error)) << error;
  EXPECT_TRUE(back.IsEmpty());
}

TEST_F(FilterMapRecord, FilterMiddleLineMayHoldAnything) {
  // The line after the filter's name, here "whatever; it says", is not checked, and the filter
  // takes its text "word" from the line after it.
  ASSERT_TRUE(vxtest::WriteFileBytes("m.dat",
                                     "###vxFilterMap;0;true\nG;\n1\n"
                                     "###TestWordFilter;0;true\nF;\nwhatever; it says\nword\n###\n"
                                     "###\n"));
  vxFilterMap map;
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(map, "m.dat", &error)) << error;
  EXPECT_EQ(map.GetItem("F")->ToString(), "word");
}

// Each damaged file fails with its error and leaves the map holding exactly
// the filters read before the damage, with a count to match.
TEST_F(FilterMapRecord, DamagedRecordsFailAndCountWhatIsHeld) {
  // Each case is the map header, a count line and filter records. A duplicate A is refused after A
  // and B. A count above the records reaches the closing ### while more are expected. A count of 1
  // finds B's header where ### should be. A count that is not a number holds nothing. "b c" fails
  // B's own read.
  const std::string head = "###vxFilterMap;0;true\nG;\n";
  const std::string a = "###TestWordFilter;0;true\nA;\n1\na\n###\n";
  const std::string b = "###TestWordFilter;0;true\nB;\n1\nb\n###\n";
  struct Case {
    const char* label;
    std::string text;
    unsigned held;
    const char* error;
  } cases[] = {
      {"unknown type", head + "2\n" + a + "###NoSuchFilter;0;true\nX;\n1\nx\n###\n###\n", 1,
       "Unrecognized Filter type! IN "},
      {"duplicate name", head + "3\n" + a + b + a + "###\n", 2,
       "The filter name (A) is used twice!"},
      {"count above the records", head + "4000000000\n" + a + b + "###\n", 2, "No Fields!"},
      {"count too low", head + "1\n" + a + b + "###\n", 1, "Line is not ###! is ###TestWordFilter"},
      {"count not a number", head + "two\n" + a + "###\n", 0,
       "Line is not a valid unsigned integer!"},
      {"bad filter line", head + "2\n" + a + "###TestWordFilter;0;true\nB;\n1\nb c\n###\n###\n", 1,
       "The word has a blank!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(vxtest::WriteFileBytes("bad.dat", c.text));
    vxFilterMap map;
    wxString error;
    EXPECT_FALSE(vxtest::ReadRecord(map, "bad.dat", &error));
    EXPECT_NE(error.Find(c.error), wxNOT_FOUND) << error;
    // Both the count and the name list must equal what was read before the damage.
    EXPECT_EQ(map.GetCount(), c.held);
    std::unique_ptr<wxArrayString> names(map.GetNameList());
    EXPECT_EQ(names ? names->size() : 0u, c.held);
  }
}

TEST_F(FilterMapRecord, ReadingReplacesWhatTheMapHeld) {
  vxFilterMap source;
  size_t pos = 0;
  source.AddFilter(vxtest::NewWordFilter("New"), pos);
  ASSERT_TRUE(vxtest::WriteRecord(source, "m.dat"));
  vxFilterMap map;
  map.AddFilter(vxtest::NewWordFilter("Old"), pos);
  map.ToIndex(0);
  wxString error;
  // Reading drops Old and resets the cursor that stood on it, so the next step lands on the first
  // entry read.
  ASSERT_TRUE(vxtest::ReadRecord(map, "m.dat", &error)) << error;
  std::unique_ptr<wxArrayString> names(map.GetNameList());
  EXPECT_EQ(wxJoin(*names, ','), "New");
  EXPECT_EQ(map.GetCount(), 1u);
  EXPECT_TRUE(map.NextIndex());
  EXPECT_EQ(map.CurrName(), "New");
}

}  // namespace
