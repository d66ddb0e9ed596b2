/*
 * Checks vxExpressionFilter through its life. FromString compiles a source into a valid, empty or
 * failed state, GenCopy copies a compiled filter, MakeFilter creates one, and a record is written
 * to and read back from a temporary file. The filters are linked to a vxFilterMap before they
 * compile.
 */
#include <gtest/gtest.h>

#include <memory>

#include <wx/textfile.h>

#include "basefilter_testfilter.h"
#include "core/recordio.h"
#include "core/utils.h"
#include "filters/exprfilter.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "support/exprtestitem.h"
#include "support/tempdir.h"

namespace {

class ExprFilterFile : public vxtest::TempDirTest {};

TEST(ExprFilter, CompileStates) {
  vxFilterMap map;
  vxExpressionFilter filter;
  // Before any link or source, the filter is empty but not valid.
  EXPECT_FALSE(filter.IsValid());
  EXPECT_TRUE(filter.IsEmpty());
  filter.SetFiltermapLink(&map);

  // A blank source compiles to an empty but valid filter that passes every item.
  EXPECT_TRUE(filter.FromString("   "));
  EXPECT_TRUE(filter.IsValid());
  EXPECT_TRUE(filter.IsEmpty());
  vxtest::TestItem item("t", "d");
  EXPECT_TRUE(filter.Match(&item));

  // A failed compile keeps the source text for ToString but leaves the filter invalid and not
  // loaded, holding the converter's message.
  EXPECT_FALSE(filter.FromString("(a"));
  EXPECT_FALSE(filter.IsValid());
  EXPECT_FALSE(filter.IsLoaded());
  EXPECT_EQ(filter.GetError(),
            "EXPRESSION ERROR in MakeExprPostfix(vxElemArray* infixsrc) : Mismatched parenthesis!");
  EXPECT_EQ(filter.ToString(), "(a");

  EXPECT_TRUE(filter.FromString("  harry & ~t;x  "));
  EXPECT_TRUE(filter.IsValid());
  EXPECT_TRUE(filter.GetError().empty());
  // The stored source is trimmed, so "  harry & ~t;x  " becomes "harry & ~t;x".
  EXPECT_EQ(filter.ToString(), "harry & ~t;x");
  EXPECT_FALSE(filter.IsEmpty());

  filter.EmptyFilter();
  EXPECT_TRUE(filter.IsValid());
  EXPECT_TRUE(filter.IsEmpty());
  EXPECT_EQ(filter.ToString(), "");
}

TEST(ExprFilter, CopyKeepsNameAndTest) {
  vxFilterMap map;
  vxExpressionFilter filter;
  filter.SetName("Long");
  filter.SetDescription("about");
  filter.SetFiltermapLink(&map);
  ASSERT_TRUE(filter.FromString("m;harr*"));
  std::unique_ptr<vxBaseFilter> copy(filter.GenCopy());
  // Unlike WordFilter, this copy keeps the name unchanged, with no ", copy" added.
  EXPECT_EQ(copy->GetName(), "Long");
  EXPECT_EQ(copy->GetDescription(), "about");
  EXPECT_EQ(copy->GetTypeID(), "ExprFilter");
  EXPECT_EQ(copy->ToString(), "m;harr*");
  vxtest::TestItem yes("t", "Harrison"), no("t", "Hermione");
  EXPECT_TRUE(copy->Match(&yes));
  EXPECT_FALSE(copy->Match(&no));
}

// The factory's filter has no map link and no source, and it reports invalid.
TEST(ExprFilter, FactoryMakesAnInvalidUnlinkedFilter) {
  std::unique_ptr<vxBaseFilter> filter(MakeFilter("ExprFilter", "x"));
  ASSERT_TRUE(filter);
  EXPECT_EQ(filter->GetName(), "x");
  EXPECT_FALSE(filter->IsValid());
  EXPECT_TRUE(filter->IsEmpty());
}

TEST_F(ExprFilterFile, RecordRoundTripAndRefusedSource) {
  vxFilterMap map;
  vxExpressionFilter filter;
  filter.SetName("Fan; fics #1");
  filter.SetFiltermapLink(&map);
  ASSERT_TRUE(filter.FromString("rock \\& roll | c;{x} # y"));
  {
    std::unique_ptr<wxTextFile> file(GetOpenFile("f.dat", true));
    ASSERT_TRUE(file);
    ASSERT_TRUE(filter.AddToFile(file.get()));
    ASSERT_TRUE(file->Write());
  }
  EXPECT_EQ(vxtest::ReadFileBytes("f.dat"),
            "###ExprFilter;0;true\nFan\\; fics \\#1;\n1\nrock \\\\& roll | c\\;\\{x\\} \\# y\n###\n");

  vxExpressionFilter back;
  back.SetFiltermapLink(&map);
  vxFileReader reader("f.dat");
  ASSERT_TRUE(reader.OpenFile());
  ASSERT_TRUE(back.GetFromFile(&reader)) << reader.errortext;
  EXPECT_EQ(back.GetName(), "Fan; fics #1");
  EXPECT_EQ(back.ToString(), filter.ToString());
  EXPECT_TRUE(back.IsValid());

  // The expression "a &" does not compile, so GetFromFile fails and the reason lands in the
  // reader's errortext.
  ASSERT_TRUE(vxtest::WriteFileBytes("bad.dat", "###ExprFilter;0;true\nN;\n1\na &\n###\n"));
  vxExpressionFilter bad;
  vxFileReader badreader("bad.dat");
  ASSERT_TRUE(badreader.OpenFile());
  EXPECT_FALSE(bad.GetFromFile(&badreader));
  EXPECT_TRUE(badreader.errortext.StartsWith("The expression string is invalid!"))
      << badreader.errortext;
}

}  // namespace
