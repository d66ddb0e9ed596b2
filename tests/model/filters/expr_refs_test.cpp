/*
 * Tests how expression filters resolve references to other filters, written @name@ for a filter in
 * the same map or @group;name@ for one in a global group. It also tests how vxNameVerif reports
 * missing, circular, uncompilable and local-from-global references, together with the chain of
 * names that led there. The fixture replaces filterglobals::global_filters for each test, so every
 * group made by Group lives only for that test. local is the map that local references resolve in,
 * and top holds the last expression passed to Check. A check must succeed before CopyLoad, which
 * takes private copies of the referenced filters so that later changes to the maps do not change
 * what top matches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "basefilter_testfilter.h"
#include "filters/exprfilter.h"
#include "filters/exprverif.h"
#include "filters/filtermap.h"
#include "filters/makefilter.h"
#include "filters/mapoffiltermaps.h"
#include "support/exprtestitem.h"

namespace {

// Local filters of a search and global filter groups, set up per test.
class ExprRefs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh map of groups, and TearDown releases it, so no group or filter leaks
    // into the next test.
    filterglobals::global_filters = std::make_unique<vxMapOfFiltermaps>();
  }
  void TearDown() override {
    filterglobals::global_filters.reset();
  }

  // The caller owns the returned filter. It is linked to the map it lives in because
  // LocalReferenceWithoutAMapIsNotFound shows that an unlinked filter cannot find @name@
  // references.
  static vxExpressionFilter* MakeExpr(const wxString& name, const wxString& source,
                                      vxFilterMap* link) {
    auto* filter = new vxExpressionFilter();
    filter->SetName(name);
    filter->SetFiltermapLink(link);
    filter->FromString(source);
    return filter;
  }

  void AddLocal(const wxString& name, const wxString& source) {
    size_t pos = 0;
    // An ASSERT inside a void helper only returns from the helper, so a refused AddFilter is
    // reported but the test body goes on.
    ASSERT_TRUE(local.AddFilter(MakeExpr(name, source, &local), pos));
  }

  // Creates the group on first use and names it after its key, so that @G;F@ finds F in the map
  // stored under "G".
  vxFilterMap* Group(const wxString& group) {
    auto& maps = filterglobals::global_filters->Maps();
    if (!maps.count(group)) {
      maps[group] = std::make_unique<vxFilterMap>();
      maps[group]->SetName(group);
    }
    return maps[group].get();
  }

  void AddGlobal(const wxString& group, const wxString& name, const wxString& source) {
    size_t pos = 0;
    vxFilterMap* map = Group(group);
    ASSERT_TRUE(map->AddFilter(MakeExpr(name, source, map), pos));
  }

  // Checks an expression the way a result category is checked (its own name
  // skipped); the verifier's error, empty when the check passes.
  std::string Check(const wxString& source) {
    // top is replaced on each call, so only the latest checked expression is kept; later tests
    // call CopyLoad and Match on it.
    top.reset(MakeExpr("Top", source, &local));
    vxNameVerif verifier;
    bool ok = top->VerifyNames(&verifier, true);
    // The result and the error text must agree: the check fails exactly when an error was set.
    EXPECT_EQ(ok, verifier.GetError().empty()) << verifier.GetError();
    return verifier.GetError().ToStdString();
  }

  // Kept for the fixture's lifetime while tests make word filters through MakeFilter and the
  // #TestWordFilter;...# literals.
  vxtest::WordFilterType types;
  vxFilterMap local;
  std::unique_ptr<vxExpressionFilter> top;
};

// One filter to define before a check; group is an empty string for a filter in local.
struct Def {
  const char* group;  // empty for a local filter
  const char* name;
  const char* source;
};

// The filters to define, the expression to check, and the exact error expected, or "" when the
// check must pass.
struct RefCase {
  std::vector<Def> defs;
  const char* check;
  const char* error;
};

TEST_F(ExprRefs, VerificationErrorsAndChains) {
  // A chain lists the filters from the first one referenced to the one where the failure shows,
  // joined by ->. For example, A->B->C: C references A again, so A is reported as circular.
  const std::vector<RefCase> cases = {
      {{{"", "A", "x | @A@"}}, "@A@", "Error: Circular reference. Filter \"A\" Referenced from:\nA"},
      {{}, "@X@", "Error: Local referenced filter \"X\" is not found."},
      {{{"", "A", "@X@"}},
       "@A@",
       "Error: Local referenced filter \"X\" is not found. Referenced from:\nA"},
      {{{"", "A", "@B@"}, {"", "B", "y | @C@"}, {"", "C", "~@A@"}},
       "z & @A@",
       "Error: Circular reference. Filter \"A\" Referenced from:\nA->B->C"},
      {{{"G", "F", "@H@"}, {"", "H", "x"}},
       "@G;F@",
       "Error: local filter reference \"H\" from global filter:\nG;F"},
      {{}, "@G;Z@", "Error: Global referenced filter \"G;Z\" is not found."},
      {{{"G", "F", "x"}}, "@G;Z@", "Error: Global referenced filter \"G;Z\" is not found."},
      {{{"", "A", "@G;Z@"}},
       "@A@",
       "Error: Global referenced filter \"G;Z\" is not found. Referenced from:\nA"},
      {{{"G", "F", "a | @G;E@"}, {"G", "E", "@G;F@"}},
       "@G;F@",
       "Error: Circular reference. Filter \"G;F\" Referenced from:\nG;F->G;E"},
      {{{"", "A", "@G;F@"}, {"G", "F", "@K;E@"}, {"K", "E", "@K;Z@"}},
       "@A@",
       "Error: Global referenced filter \"K;Z\" is not found. Referenced from:\nA->G;F->K;E"},
      // Checks that pass.
      {{{"", "A", "@G;F@ | @T@"}, {"G", "F", "@K;E@"}, {"K", "E", "z"}}, "@A@ & @A@", ""},
      {{{"", "A", "@B@"}, {"", "B", "b"}}, "@A@ | @B@", ""},
      {{}, "no references here", ""},
  };
  for (const auto& c : cases) {
    // Every case starts from empty maps and then adds the word filter T, which the first passing
    // case reaches through @T@.
    local.DeleteAll();
    filterglobals::global_filters->EmptyMaps();
    size_t pos = 0;
    auto* word = MakeFilter(vxtest::WordFilter::TypeId, "T");
    word->FromString("w");
    local.AddFilter(word, pos);
    for (const Def& d : c.defs) {
      // A non-empty group name sends the definition to that global group instead of to local.
      if (*d.group) {
        AddGlobal(d.group, d.name, d.source);
      } else {
        AddLocal(d.name, d.source);
      }
    }
    EXPECT_EQ(Check(c.check), c.error) << "check: " << c.check;
  }
}

// With false the filter's own name is on the chain, so a self-reference such as x | @A@ is
// circular even at the top level, and the failed check leaves the filter invalid.
TEST_F(ExprRefs, FilterChecksItsOwnNameUnlessSkipped) {
  AddLocal("A", "x | @A@");
  auto* a = static_cast<vxExpressionFilter*>(local.GetItem("A"));
  vxNameVerif verifier;
  EXPECT_FALSE(a->VerifyNames(&verifier, false));
  EXPECT_EQ(verifier.GetError(), "Error: Circular reference. Filter \"A\" Referenced from:\nA");
  EXPECT_FALSE(a->IsValid());
}

TEST_F(ExprRefs, ReferenceToAFilterThatDoesNotCompileFails) {
  AddLocal("Broken", "(x");
  // The referenced filter's compile message is passed on; reached through A, the chain "Referenced
  // from:\nA" is appended to it.
  EXPECT_EQ(Check("@Broken@"),
            "Error: The expression of filter \"Broken\" does not compile: EXPRESSION ERROR in "
            "MakeExprPostfix(vxElemArray* infixsrc) : Mismatched parenthesis!");
  AddLocal("A", "@Broken@");
  EXPECT_EQ(Check("@A@"),
            "Error: The expression of filter \"Broken\" does not compile: EXPRESSION ERROR in "
            "MakeExprPostfix(vxElemArray* infixsrc) : Mismatched parenthesis! Referenced "
            "from:\nA");
}

// B is @A@ | @G;F@ | #TestWordFilter;zz# and top is @B@ & ~draco. After CopyLoad, replacing A,
// deleting A and B and emptying every group leave the results unchanged, because top evaluates its
// private copies.
TEST_F(ExprRefs, PrivateCopiesSurviveChangesToTheReferencedFilters) {
  AddLocal("A", "harry");
  AddLocal("B", "@A@ | @G;F@ | #TestWordFilter;zz#");
  AddGlobal("G", "F", "t;potter");
  ASSERT_EQ(Check("@B@ & ~draco"), "");
  ASSERT_TRUE(top->CopyLoad());

  vxtest::TestItem harry("Title", "Harry");
  vxtest::TestItem potter("Potter", "x");
  vxtest::TestItem draco("Potter", "draco");
  vxtest::TestItem none("Title", "nothing");
  auto results = [&]() {
    return std::vector<bool>{top->Match(&harry), top->Match(&potter), top->Match(&draco),
                             top->Match(&none)};
  };
  const std::vector<bool> expected = {true, true, false, false};
  EXPECT_EQ(results(), expected);

  size_t pos = 0;
  ASSERT_TRUE(local.ReplaceSame(MakeExpr("A", "nothing", &local), pos));
  EXPECT_EQ(results(), expected);
  ASSERT_TRUE(local.DeleteByName("A"));
  ASSERT_TRUE(local.DeleteByName("B"));
  filterglobals::global_filters->EmptyMaps();
  EXPECT_EQ(results(), expected);

  // A copy evaluates alike once it has private copies of its own.
  AddLocal("A", "harry");
  AddLocal("B", "@A@");
  ASSERT_EQ(Check("@B@"), "");
  // A copy of top does not share the loaded copies; it needs its own CopyLoad, done here while A
  // and B still exist.
  std::unique_ptr<vxExpressionFilter> copy(top->Copy());
  ASSERT_TRUE(copy->CopyLoad());
  ASSERT_TRUE(top->CopyLoad());
  local.DeleteAll();
  EXPECT_TRUE(copy->Match(&harry));
  EXPECT_FALSE(copy->Match(&none));
}

// CopyLoad looks the references up again, so a filter deleted after a passing check makes it fail
// and leaves top unloaded.
TEST_F(ExprRefs, CopyLoadFailsWhenTheFilterWentAwayAfterTheCheck) {
  AddLocal("A", "harry");
  ASSERT_EQ(Check("@A@"), "");
  local.DeleteAll();
  EXPECT_FALSE(top->CopyLoad());
  EXPECT_FALSE(top->IsLoaded());

  AddGlobal("G", "F", "x");
  ASSERT_EQ(Check("@G;F@"), "");
  filterglobals::global_filters->EmptyMaps();
  EXPECT_FALSE(top->CopyLoad());
}

TEST_F(ExprRefs, LocalReferenceWithoutAMapIsNotFound) {
  AddLocal("A", "a");
  // unlinked has no map, so @A@ is not found even though A exists in local.
  vxExpressionFilter unlinked;
  ASSERT_TRUE(unlinked.FromString("@A@"));
  vxNameVerif verifier;
  EXPECT_FALSE(unlinked.VerifyNames(&verifier, true));
  EXPECT_EQ(verifier.GetError(), "Error: Local referenced filter \"A\" is not found.");
}

// The verifier keeps a stack of names. PushLocal is refused while a global name is on top, and a
// global name is found only together with its group. After PopName, C can be pushed again.
TEST(ExprNameVerif, ChainStringAndPopOrder) {
  vxNameVerif v;
  EXPECT_FALSE(v.MakeChainString());
  EXPECT_FALSE(v.PopName());
  EXPECT_TRUE(v.PushLocal("A"));
  EXPECT_TRUE(v.PushLocal("B"));
  v.PushGlobal("G", "F");
  EXPECT_FALSE(v.PushLocal("C"));
  EXPECT_TRUE(v.MakeChainString());
  EXPECT_EQ(v.GetChainString(), "A->B->G;F");
  EXPECT_TRUE(v.FindName("B"));
  EXPECT_TRUE(v.FindName("G", "F"));
  EXPECT_FALSE(v.FindName("F"));
  EXPECT_TRUE(v.PopName());
  EXPECT_FALSE(v.FindName("G", "F"));
  EXPECT_TRUE(v.PushLocal("C"));
  v.MakeChainString();
  EXPECT_EQ(v.GetChainString(), "A->B->C");
}

}  // namespace
