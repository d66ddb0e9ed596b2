// Cursor, order and ownership rules of the filter map.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "basefilter_testfilter.h"
#include "filters/filtermap.h"

namespace {

using vxtest::NewWordFilter;

// Once the map accepts a filter it holds it, which is why the test never frees these. ResetIndex
// leaves the cursor at -1, before the first entry, so each test starts from there.
std::unique_ptr<vxFilterMap> MapOf(std::initializer_list<const char*> names) {
  auto map = std::make_unique<vxFilterMap>();
  size_t pos = 0;
  for (const char* name : names) EXPECT_TRUE(map->AddFilter(NewWordFilter(name), pos));
  map->ResetIndex();
  return map;
}

// GetNameList returns null for an empty map, shown here as "(none)".
wxString Names(const vxFilterMap& map) {
  std::unique_ptr<wxArrayString> names(map.GetNameList());
  return names ? wxJoin(*names, ',') : wxString("(none)");
}

// The cursor's number, found by stepping back to the start (moves it).
int StepsBack(vxFilterMap& map) {
  int steps = 0;
  while (map.BackIndex()) ++steps;
  return steps;
}

// The lists follow name order, with "Beta" before "beta" as plain character order puts it. On a
// miss GetIndexByName returns false and sets pos to 3, here the entry count.
TEST(FilterMapOrder, ListsInNameOrderAndNullWhenEmpty) {
  vxFilterMap empty;
  EXPECT_EQ(empty.GetNameList(), nullptr);
  EXPECT_EQ(empty.GetDescriptionList(), nullptr);
  EXPECT_EQ(empty.GetTypeList(), nullptr);
  EXPECT_EQ(empty.GetName(), "Default Collection Name");

  auto map = MapOf({"Beta", "Alpha", "beta"});
  EXPECT_EQ(Names(*map), "Alpha,Beta,beta");
  EXPECT_EQ(map->GetCount(), 3u);
  std::unique_ptr<wxArrayString> types(map->GetTypeList());
  EXPECT_EQ(types->size(), 3u);
  EXPECT_EQ((*types)[0], "TestWordFilter");
  ASSERT_TRUE(map->ToIndex(1));
  EXPECT_EQ(map->CurrName(), "Beta");
  size_t pos = 99;
  EXPECT_TRUE(map->GetIndexByName("beta", pos));
  EXPECT_EQ(pos, 2u);
  EXPECT_FALSE(map->GetIndexByName("Gamma", pos));
  EXPECT_EQ(pos, 3u);
}

// The cursor uses -1 for before the first entry and -2 for past the last. Stepping off either end
// returns false and stays there, and stepping back from -2 lands on the last entry.
TEST(FilterMapCursor, WalksForwardAndBack) {
  auto map = MapOf({"A", "B"});
  EXPECT_FALSE(map->BackIndex());  // -1 stays
  EXPECT_TRUE(map->NextIndex());
  EXPECT_EQ(map->CurrName(), "A");
  EXPECT_TRUE(map->NextIndex());
  EXPECT_EQ(map->CurrName(), "B");
  EXPECT_FALSE(map->NextIndex());  // off the end: -2
  EXPECT_FALSE(map->NextIndex());
  EXPECT_TRUE(map->BackIndex());  // from -2 to the last entry
  EXPECT_EQ(map->CurrName(), "B");
  EXPECT_TRUE(map->BackIndex());
  EXPECT_EQ(map->CurrName(), "A");
  EXPECT_FALSE(map->BackIndex());  // 0 to -1
  EXPECT_TRUE(map->NextIndex());
  EXPECT_EQ(map->CurrName(), "A");

  vxFilterMap empty;
  // With no entries each move only switches between -1 and -2 and returns false.
  EXPECT_FALSE(empty.NextIndex());  // -1 to -2
  EXPECT_FALSE(empty.NextIndex());
  EXPECT_FALSE(empty.BackIndex());  // -2 to -1
  EXPECT_FALSE(empty.BackIndex());
  EXPECT_TRUE(empty.NextIndex() == false && empty.BackIndex() == false);
}

TEST(FilterMapCursor, ToIndexAcceptsOnlyPositions) {
  auto map = MapOf({"A", "B", "C"});
  ASSERT_TRUE(map->ToIndex(2));
  // Only real positions are accepted; each refusal leaves the cursor on C.
  for (int bad : {-1, -2, 3, 100}) {
    EXPECT_FALSE(map->ToIndex(bad)) << bad;
    EXPECT_EQ(map->CurrName(), "C") << bad;
  }
}

// RestoreIndex returns false when it puts the cursor back on an entry. The saved value outlives a
// restore, so the second RestoreIndex returns to B again.
TEST(FilterMapCursor, SaveAndRestoreContinueFromTheSavedEntry) {
  auto map = MapOf({"A", "B", "C"});
  map->ToIndex(1);
  map->SaveIndex();
  map->ToIndex(2);
  EXPECT_FALSE(map->RestoreIndex());
  EXPECT_EQ(map->CurrName(), "B");
  EXPECT_TRUE(map->NextIndex());
  EXPECT_EQ(map->CurrName(), "C");
  map->RestoreIndex();
  EXPECT_TRUE(map->BackIndex());
  EXPECT_EQ(map->CurrName(), "A");
  map->ResetIndex();
  map->SaveIndex();
  map->ToIndex(0);
  // With -1 saved, RestoreIndex returns true and the next step lands on the first entry.
  EXPECT_TRUE(map->RestoreIndex());  // restored to -1
  EXPECT_TRUE(map->NextIndex());
  EXPECT_EQ(map->CurrName(), "A");
}

// An insert before the cursor raises its number so that it stays on the same entry. For example, a
// cursor on Gamma at 1, with Alpha added at 0, moves to 2.
TEST(FilterMapAdd, CursorStaysOnItsEntry) {
  struct Case {
    const char* add;
    int cursorBefore;  // -1, -2 or a position in Beta, Gamma
    size_t position;
    const char* currentAfter;  // "" for none
  };
  const Case cases[] = {
      {"Alpha", 0, 0, "Beta"},                          // before the cursor: it moves to 1
      {"Delta", 0, 1, "Beta"},                          // after the cursor: it stays
      {"Alpha", -1, 0, "Alpha"},                        // -1 counts as after: goes to 0
      {"Delta", -1, 1, "Beta"},  {"Alpha", -2, 0, ""},  // -2 stays
      {"Alpha", 1, 0, "Gamma"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.add + wxString::Format(" cursor %d", c.cursorBefore));
    auto map = MapOf({"Beta", "Gamma"});
    // Stepping forward until NextIndex fails leaves the cursor at -2.
    if (c.cursorBefore == -2) {
      while (map->NextIndex()) {
      }
    } else if (c.cursorBefore >= 0) {
      map->ToIndex(c.cursorBefore);
    }
    size_t pos = 99;
    ASSERT_TRUE(map->AddFilter(NewWordFilter(c.add), pos));
    EXPECT_EQ(pos, c.position);
    EXPECT_EQ(map->GetCount(), 3u);
    // On an entry, the test checks both the cursor's name and its number, counting the steps back
    // to the position GetIndexByName reports.
    if (*c.currentAfter) {
      EXPECT_EQ(map->CurrName(), c.currentAfter);
      size_t at = 0;
      map->GetIndexByName(c.currentAfter, at);
      EXPECT_EQ(StepsBack(*map), static_cast<int>(at));
    } else {
      EXPECT_FALSE(map->NextIndex());
      EXPECT_TRUE(map->BackIndex());
      EXPECT_EQ(map->CurrName(), "Gamma");
    }
  }
}

// Null and a name the map already holds are refused, pos stays 7 and the held A keeps its text;
// the refused twin stays with the caller's unique_ptr.
TEST(FilterMapAdd, RefusesNullAndTakenNames) {
  auto map = MapOf({"A"});
  size_t pos = 7;
  EXPECT_FALSE(map->AddFilter(nullptr, pos));
  std::unique_ptr<vxBaseFilter> twin(NewWordFilter("A", "other"));
  EXPECT_FALSE(map->AddFilter(twin.get(), pos));
  EXPECT_EQ(pos, 7u);
  EXPECT_EQ(map->GetCount(), 1u);
  EXPECT_EQ(map->GetItem("A")->ToString(), "w");
}

// Deleting the entry under the cursor leaves the cursor on the following entry, which now has the
// same number. Deleting the last entry under the cursor leaves -2.
TEST(FilterMapDelete, CursorMovesToTheFollowingEntry) {
  auto map = MapOf({"Alpha", "Beta", "Gamma"});
  map->ToIndex(0);
  ASSERT_TRUE(map->DeleteAtIndex(0));
  EXPECT_EQ(Names(*map), "Beta,Gamma");
  EXPECT_EQ(map->CurrName(), "Beta");
  EXPECT_FALSE(map->BackIndex());  // it stands at 0

  map->ToIndex(1);
  ASSERT_TRUE(map->DeleteAtIndex(1));  // the last, under the cursor
  EXPECT_FALSE(map->NextIndex());      // -2
  EXPECT_TRUE(map->BackIndex());
  EXPECT_EQ(map->CurrName(), "Beta");
  // Position 1 no longer exists in the one-entry map, so nothing is deleted.
  EXPECT_FALSE(map->DeleteAtIndex(1));
  EXPECT_EQ(map->GetCount(), 1u);
}

// Deleting B at 1 renumbers the cursor on C from 2 to 1 and the saved cursor on D from 3 to 2.
TEST(FilterMapDelete, CursorsAfterTheDeletedEntryStayOnTheirEntries) {
  auto map = MapOf({"A", "B", "C", "D"});
  map->ToIndex(3);
  map->SaveIndex();
  map->ToIndex(2);
  ASSERT_TRUE(map->DeleteAtIndex(1));
  EXPECT_EQ(map->CurrName(), "C");
  EXPECT_TRUE(map->BackIndex());
  EXPECT_EQ(map->CurrName(), "A");
  EXPECT_FALSE(map->RestoreIndex());
  EXPECT_EQ(map->CurrName(), "D");
  EXPECT_FALSE(map->NextIndex());  // D is last: its number was renumbered to 2
}

// A saved cursor on the deleted entry falls back to -1, which RestoreIndex reports as true.
TEST(FilterMapDelete, SavedEntryDeletedResetsTheSavedCursor) {
  auto map = MapOf({"A", "B", "C"});
  map->ToIndex(1);
  map->SaveIndex();
  map->ToIndex(0);
  ASSERT_TRUE(map->DeleteAtIndex(1));
  EXPECT_TRUE(map->RestoreIndex());  // -1
  EXPECT_TRUE(map->NextIndex());
  EXPECT_EQ(map->CurrName(), "A");
}

// The missing name X is refused. Deleting B, under both cursors, moves the current one to C and
// resets the saved one to -1. Then, with the map A,C and the cursor on C, deleting A leaves C at
// 0.
TEST(FilterMapDelete, ByNameKeepsCursorsOffTheDeletedFilter) {
  auto map = MapOf({"A", "B", "C"});
  map->ToIndex(1);
  map->SaveIndex();
  EXPECT_FALSE(map->DeleteByName("X"));
  ASSERT_TRUE(map->DeleteByName("B"));
  EXPECT_EQ(map->CurrName(), "C");
  EXPECT_TRUE(map->RestoreIndex());
  ASSERT_TRUE(map->ToIndex(1));
  ASSERT_TRUE(map->DeleteByName("A"));
  EXPECT_EQ(map->CurrName(), "C");
  EXPECT_FALSE(map->BackIndex());
  EXPECT_EQ(map->GetCount(), 1u);
  EXPECT_EQ(map->CalcNewIndex(0), -1);
}

// A is removed and D inserted at its sorted place, 2. The current cursor on C renumbers from 2 to
// 1, and the saved cursor moves with A onto D.
TEST(FilterMapReplace, ByNameRekeysAndTheCursorFollows) {
  auto map = MapOf({"A", "B", "C"});
  map->ToIndex(0);
  map->SaveIndex();
  map->ToIndex(2);
  size_t pos = 99;
  ASSERT_TRUE(map->ReplaceByName("A", NewWordFilter("D", "new"), pos));
  EXPECT_EQ(pos, 2u);
  EXPECT_EQ(Names(*map), "B,C,D");
  EXPECT_EQ(map->CurrName(), "C");  // renumbered from 2 to 1
  EXPECT_TRUE(map->BackIndex());
  EXPECT_EQ(map->CurrName(), "B");
  EXPECT_FALSE(map->RestoreIndex());  // the saved cursor followed A to D
  EXPECT_EQ(map->CurrName(), "D");
  EXPECT_EQ(map->GetItem("D")->ToString(), "new");
  EXPECT_FALSE(map->NextIndex());

  // Replacing with a filter of the same name keeps position 0 and the count.
  ASSERT_TRUE(map->ReplaceByName("B", NewWordFilter("B", "same"), pos));
  EXPECT_EQ(pos, 0u);
  EXPECT_EQ(map->GetItem("B")->ToString(), "same");
  EXPECT_EQ(map->GetCount(), 3u);
}

// A replacement is refused when another filter holds the new name, when the old name is absent, or
// when the filter is null. The map and pos stay as they were, and the incoming filter stays with
// the caller.
TEST(FilterMapReplace, RefusedOntoANameHeldByAnotherFilter) {
  auto map = MapOf({"A", "B"});
  size_t pos = 99;
  std::unique_ptr<vxBaseFilter> incoming(NewWordFilter("B", "new"));
  EXPECT_FALSE(map->ReplaceByName("A", incoming.get(), pos));
  EXPECT_EQ(Names(*map), "A,B");
  EXPECT_EQ(map->GetItem("B")->ToString(), "w");
  EXPECT_EQ(map->GetCount(), 2u);
  EXPECT_FALSE(map->ReplaceByName("X", incoming.get(), pos));
  EXPECT_FALSE(map->ReplaceByName("A", nullptr, pos));
  EXPECT_EQ(pos, 99u);
}

// ReplaceSame swaps in the filter of the same name, keeping the cursor on C at 1.
TEST(FilterMapReplace, SameReplacesOrAdds) {
  auto map = MapOf({"A", "C"});
  map->ToIndex(1);
  size_t pos = 99;
  ASSERT_TRUE(map->ReplaceSame(NewWordFilter("C", "new"), pos));
  EXPECT_EQ(pos, 1u);
  EXPECT_EQ(map->CurrName(), "C");
  EXPECT_EQ(map->GetItem("C")->ToString(), "new");
  // Adding B before C renumbers the cursor from 1 to 2, so it stays on C.
  ASSERT_TRUE(map->ReplaceSame(NewWordFilter("B"), pos));  // absent: added
  EXPECT_EQ(pos, 1u);
  EXPECT_EQ(Names(*map), "A,B,C");
  EXPECT_EQ(map->CurrName(), "C");
  EXPECT_FALSE(map->ReplaceSame(nullptr, pos));
}

// An editor renames the filter the map holds and hands the same object back:
// the map must keep that object alive under its new name.
TEST(FilterMapReplace, TheHeldFilterComesBackRenamedOrUnchanged) {
  // SetName renames the held object in place, so it is still stored under the old key A.
  // ReplaceByName then rekeys that same object rather than freeing it, and ReplaceSame with it
  // changes nothing.
  auto map = MapOf({"A", "C"});
  map->ToIndex(0);
  vxBaseFilter* held = map->GetItem("A");
  ASSERT_TRUE(held->SetName("B"));
  size_t pos = 99;
  ASSERT_TRUE(map->ReplaceByName("A", held, pos));
  EXPECT_EQ(pos, 0u);
  EXPECT_EQ(Names(*map), "B,C");
  EXPECT_EQ(map->GetItem("B"), held);
  EXPECT_EQ(map->CurrName(), "B");
  EXPECT_EQ(held->ToString(), "w");
  ASSERT_TRUE(map->ReplaceSame(held, pos));
  EXPECT_EQ(map->GetItem("B"), held);
  EXPECT_EQ(map->GetCount(), 2u);
}

TEST(FilterMapBasics, NamesAndCounts) {
  vxFilterMap map;
  // An empty name is refused and the default name is kept; SetMapPtr refuses null.
  EXPECT_FALSE(map.SetName(""));
  EXPECT_EQ(map.GetName(), "Default Collection Name");
  EXPECT_TRUE(map.SetName("Group"));
  EXPECT_FALSE(map.SetMapPtr(nullptr));
  EXPECT_TRUE(map.SetMapPtr(&map));
  auto three = MapOf({"A", "B", "C"});
  // On three entries CalcNewIndex gives 1 for position 2 and 0 for position 0.
  EXPECT_EQ(three->CalcNewIndex(2), 1);
  EXPECT_EQ(three->CalcNewIndex(0), 0);
  three->ToIndex(1);
  three->SaveIndex();
  // DeleteAll also resets the saved cursor to -1, so RestoreIndex returns true and the cursor
  // stands before the start.
  three->DeleteAll();
  EXPECT_TRUE(three->IsEmpty());
  EXPECT_EQ(three->GetNameList(), nullptr);
  EXPECT_TRUE(three->RestoreIndex());
  EXPECT_FALSE(three->BackIndex());
}

}  // namespace
