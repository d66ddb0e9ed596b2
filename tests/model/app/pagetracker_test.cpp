/*
 * Checks the page tracker, which keeps one entry per open tab in the order added, each with a
 * window id, a page kind and an HTML-ready flag. Lookups go by window id, which may be negative,
 * or by position. Removal is by position and shifts later entries down, so positions must be
 * looked up again after each removal. Kind-based predicates are checked against a table holding
 * one row per kind.
 */
#include <gtest/gtest.h>

#include "app/pagetracker.h"

TEST(PageTracker, RecordsTabsInOrderAndFindsThemByWindowId) {
  vxPageTracker tracker;
  EXPECT_EQ(tracker.GetCount(), 0u);
  // An unknown id gives -1 and cannot have its ready flag set.
  EXPECT_EQ(tracker.GetWindowIndex(7), -1);
  EXPECT_FALSE(tracker.SetHtmlReady(7, true));

  EXPECT_TRUE(tracker.AddPage(7, vxt_GOOGLE));
  EXPECT_TRUE(tracker.AddPage(-201, vxt_FFN));
  EXPECT_TRUE(tracker.AddPage(9, vxt_FFN));
  EXPECT_EQ(tracker.GetCount(), 3u);
  EXPECT_EQ(tracker.GetType(1), vxt_FFN);
  EXPECT_EQ(tracker.GetWindowIndex(-201), 1);

  // A fresh tab is not ready; ready flags follow the window id.
  EXPECT_FALSE(tracker.IsHtmlReady(1));
  EXPECT_TRUE(tracker.SetHtmlReady(-201, true));
  EXPECT_TRUE(tracker.IsHtmlReady(1));
  EXPECT_FALSE(tracker.IsHtmlReady(2));

  // Position 3 is past the three entries, so nothing is removed.
  EXPECT_FALSE(tracker.RemovePage(3));
  EXPECT_TRUE(tracker.RemovePage(0));
  EXPECT_EQ(tracker.GetCount(), 2u);
  // After position 0 is removed, the entry for -201 moves from 1 to 0 and keeps its ready flag.
  EXPECT_EQ(tracker.GetWindowIndex(-201), 0);
  EXPECT_TRUE(tracker.IsHtmlReady(0));
  EXPECT_EQ(tracker.GetWindowIndex(7), -1);
  EXPECT_TRUE(tracker.RemovePage(1));
  EXPECT_TRUE(tracker.RemovePage(0));
  EXPECT_EQ(tracker.GetCount(), 0u);
}

TEST(PageTracker, AllowsOneGlobalFilterEditorAndOneGlobalSkeletonEditor) {
  vxPageTracker tracker;
  EXPECT_TRUE(tracker.AddPage(1, vxt_GLOBFILTER));
  // A second global filter editor is refused while the first is open.
  EXPECT_FALSE(tracker.AddPage(2, vxt_GLOBFILTER));
  EXPECT_TRUE(tracker.AddPage(3, vxt_GLOBSKEL));
  EXPECT_FALSE(tracker.AddPage(4, vxt_GLOBSKEL));
  EXPECT_EQ(tracker.GetCount(), 2u);
  // Once closed, the editor may be opened again.
  EXPECT_TRUE(tracker.RemovePage(0));
  EXPECT_TRUE(tracker.AddPage(5, vxt_GLOBFILTER));
  // Other kinds may repeat.
  EXPECT_TRUE(tracker.AddPage(6, vxt_FICUPDATE));
  EXPECT_TRUE(tracker.AddPage(7, vxt_FICUPDATE));
}

TEST(PageTracker, PredicatesByKind) {
  struct Case {
    vx_tlPageType kind;
    bool from_msg, ffn, updater, fic_update, not_html, glob_edit, glob_skel;
  };
  const Case cases[] = {
      {vxt_GLOBFILTER, false, false, false, false, true, true, false},
      {vxt_GLOBSKEL, false, false, false, false, true, false, true},
      {vxt_GOOGLE, true, false, false, false, false, false, false},
      {vxt_FFN, true, true, false, false, false, false, false},
      {vxt_FFNUPDATE, false, true, true, false, false, false, false},
      {vxt_FIM, true, false, false, false, false, false, false},
      {vxt_AO3, true, false, false, false, false, false, false},
      {vxt_FICUPDATE, false, false, false, true, true, false, false},
      {vxt_FIMGROUP, true, false, false, false, false, false, false},
  };
  vxPageTracker tracker;
  // Window ids of 100 plus the kind keep ids distinct, and because each add must succeed, the
  // entry at position i is cases[i]; the table holds only one of each global editor kind.
  for (const Case& c : cases) ASSERT_TRUE(tracker.AddPage(100 + c.kind, c.kind));
  for (unsigned i = 0; i < tracker.GetCount(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(tracker.GetType(i), c.kind);
    EXPECT_EQ(tracker.FromMSG(i), c.from_msg);
    EXPECT_EQ(tracker.IsFFNSearch(i), c.ffn);
    EXPECT_EQ(tracker.IsUpdater(i), c.updater);
    EXPECT_EQ(tracker.IsFicUpdate(i), c.fic_update);
    EXPECT_EQ(tracker.NotHtml(i), c.not_html);
    EXPECT_EQ(tracker.IsGlobEdit(i), c.glob_edit);
    EXPECT_EQ(tracker.IsGlobSkel(i), c.glob_skel);
  }
}
