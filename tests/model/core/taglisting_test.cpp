/*
 * Checks the small mark and tag containers: Set32 as a 32-slot mark word, vxResultUnit's marks and
 * ID, the fixed texts for update states, and vxTagListing's text form, array loading and renames.
 * Each test builds its objects fresh, so no state is shared between tests. The tag tests read back
 * what ToString writes and check how much of a listing FromString and FromArray keep when they
 * refuse input.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "core/resultunit.h"
#include "core/set32.h"
#include "core/taglisting.h"
#include "core/updatestatus.h"

TEST(Marks, Set32AndResultUnit) {
  Set32 s;
  EXPECT_FALSE(s.HasMark());
  s.SetMark(0, true);
  s.SetMark(31, true);
  s.SetMark(2, true);
  s.SetMark(2, false);
  EXPECT_TRUE(s.IsMarked(31));
  EXPECT_FALSE(s.IsMarked(2));
  // Slots 0 and 31 are set and slot 2 is set then cleared, so the word is 0x80000000 + 1 =
  // 0x80000001.
  EXPECT_EQ(s.GetNum(), 0x80000001u);
  // SetAll replaces the whole word: 5 is binary 101, so slots 0 and 2 are marked and slot 1 is
  // not.
  s.SetAll(5);
  EXPECT_TRUE(s.IsMarked(0) && s.IsMarked(2) && !s.IsMarked(1));

  // The first argument is the mark word (5 again, slots 0 and 2) and the last is the ID that
  // SameID compares.
  vxResultUnit unit(5, "u", "n", "<b>n</b>", 9);
  EXPECT_TRUE(unit.HasMark());
  EXPECT_TRUE(unit.Marked(2));
  EXPECT_FALSE(unit.Marked(1));
  EXPECT_TRUE(unit.SameID(9));
  EXPECT_FALSE(unit.SameID(8));
  unit.SetHTML("x");
  EXPECT_EQ(unit.GetHTML(), "x");
  // A zero mark word counts as no mark at all.
  EXPECT_FALSE(vxResultUnit(0, "", "", "", 0).HasMark());
}

// Two threads changing their own marks in one word lose none of the
// other's changes (one slot marked by the main thread while a worker reads
// and another slot's marks change).
TEST(Marks, Set32MarksOfDifferentSlotsDoNotInterfere) {
  Set32 s;
  std::atomic<bool> lost{false};
  // Each thread sets and clears only its own slot and checks its own bit right after each write. A
  // wrong read means the other thread's write wiped it, and the loop then stops early.
  auto toggle = [&](unsigned bit) {
    for (int i = 0; i < 200000 && !lost; ++i) {
      s.SetMark(bit, true);
      if (!s.IsMarked(bit)) lost = true;
      s.SetMark(bit, false);
      if (s.IsMarked(bit)) lost = true;
    }
  };
  std::thread a(toggle, 3u), b(toggle, 17u);
  a.join();
  b.join();
  EXPECT_FALSE(lost);
  // Both workers leave their bits cleared, so the word is 0 here and the copy plus slot 5,
  // assigned back, gives exactly 1 << 5 = 32.
  Set32 copy(s);
  copy.SetMark(5, true);
  s = copy;
  EXPECT_EQ(s.GetNum(), 1u << 5);
}

TEST(Marks, UpdateStatusTexts) {
  // No status gives an empty text rather than a label.
  EXPECT_EQ(UpdateStatus2String(vxus_NONE), "");
  EXPECT_EQ(UpdateStatus2String(vxus_UPDATED), "Updated!");
  EXPECT_EQ(UpdateStatus2String(vxus_MISSING), "Missing!");
  EXPECT_EQ(UpdateStatus2String(vxus_NEW), "New!");
  EXPECT_EQ(UpdateStatus2String(vxus_AUTHORCHANGE), "Author Name Changed!");
}

TEST(TagListing, TextFormsRoundTripInNameOrder) {
  vxTagListing tags;
  EXPECT_EQ(tags.ToString(), "");
  tags["b;x"] = vxts_REQUIRED;
  tags["a#1"] = vxts_EXCLUDED;
  tags["Z"] = vxts_ALTERNATE;
  tags["c^d\ne"] = vxts_NONE;
  // Names come out in byte order, so uppercase Z precedes a, and each is followed by its state
  // number. Inside names ';', '#' and '^' get a backslash and the newline becomes a bare '^'.
  EXPECT_EQ(tags.ToString(), "Z;2;a\\#1;3;b\\;x;1;c\\^d^e;0");
  vxTagListing back;
  // Reading the written text gives an equal listing, so the two forms round-trip.
  EXPECT_TRUE(back.FromString(tags.ToString()));
  EXPECT_EQ(back, tags);
  // Names written with the plain escape (a bare '^' never occurs there).
  EXPECT_TRUE(back.FromString("x\\{y\\};1"));
  EXPECT_EQ(back.size(), 1u);
  // The escaped braces read back as bare ones, and the single entry shows that FromString replaced
  // the four from before.
  EXPECT_EQ(back["x{y}"], vxts_REQUIRED);
}

TEST(TagListing, RefusedTexts) {
  vxTagListing tags;
  tags["keep"] = vxts_REQUIRED;
  // An empty text is accepted and leaves the listing empty, dropping 'keep'.
  EXPECT_TRUE(tags.FromString(""));
  EXPECT_TRUE(tags.empty());
  struct Case {
    const char* text;
    size_t kept;
  } cases[] = {{"a;1;b", 0}, {"a;1;;2", 1}, {"a;1;b;x", 1}, {"a;-1", 0}, {"a;9", 0}};
  for (const Case& c : cases) {
    EXPECT_FALSE(tags.FromString(c.text)) << c.text;
    EXPECT_EQ(tags.size(), c.kept) << c.text;
  }
}

TEST(TagListing, FromArrayAndRenames) {
  const wxString names[] = {"Drama", "Humor", "", "Angst"};
  vxTagListing tags;
  // A count of zero is refused.
  EXPECT_FALSE(tags.FromArray(names, 0));
  // The empty third name stops the load, but Drama and Humor, read before it, stay.
  EXPECT_FALSE(tags.FromArray(names, 4));
  EXPECT_EQ(tags.size(), 2u);
  // Loading only the first two names succeeds.
  EXPECT_TRUE(tags.FromArray(names, 2));
  tags["Drama"] = vxts_REQUIRED;
  EXPECT_TRUE(tags.ReplaceTag("Drama", "Tragedy"));
  EXPECT_EQ(tags.count("Drama"), 0u);
  EXPECT_EQ(tags["Tragedy"], vxts_REQUIRED);
  // Renaming a tag to its own name is refused, and so is renaming a tag that is absent.
  EXPECT_FALSE(tags.ReplaceTag("Humor", "Humor"));
  EXPECT_FALSE(tags.ReplaceTag("Nope", "X"));
  // A rename onto an existing name replaces that entry with the renamed tag's state: Tragedy now
  // holds Humor's NONE, and the listing shrinks to one entry.
  EXPECT_TRUE(tags.ReplaceTag("Humor", "Tragedy"));  // overwrites
  EXPECT_EQ(tags["Tragedy"], vxts_NONE);
  EXPECT_EQ(tags.size(), 1u);

  vxTagListing only;
  only["a"] = vxts_EXCLUDED;
  wxArrayString pairs;
  pairs.Add("a");
  pairs.Add("b");
  pairs.Add("x");
  pairs.Add("y");
  // The array is read as old/new pairs, here a to b and x to y. The call returns false with x
  // absent, yet b exists afterwards and keeps a's EXCLUDED state.
  EXPECT_FALSE(only.ReplaceTags(&pairs));
  EXPECT_EQ(only.count("b"), 1u);
  EXPECT_EQ(only["b"], vxts_EXCLUDED);
  // Three entries leave an unpaired name, which is refused, as is a null array.
  pairs.RemoveAt(3);
  EXPECT_FALSE(only.ReplaceTags(&pairs));
  EXPECT_FALSE(only.ReplaceTags(nullptr));
}
