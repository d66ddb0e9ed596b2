/*
 * Checks the six-slot skeleton store and the global load and write functions that keep it in
 * "htmlskel.dat". The checks cover the fixed default names and kinds of a new store, and a write
 * followed by a read that must return every text unchanged. They also cover the exact record
 * layout and the padding of short files to six slots. Broken, odd or missing files must give one
 * recorded message, a ".bak" copy where one applies, and still six slots. Cursor movement and copy
 * constructors are checked as well. Tests that touch the global `mainskelc` rely on the fixture to
 * release it afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/recordio.h"
#include "core/skeleton.h"
#include "support/msgrecorder.h"
#include "support/tempdir.h"

namespace {

// Every file here is named relative to the working directory, and the missing-file test expects no
// "htmlskel.dat" at its start.
class SkeletonStore : public vxtest::TempDirTest {
 protected:
  void TearDown() override {
    // Drops the global store before the base teardown runs, so a store loaded by one test never
    // reaches the next.
    mainskelc.reset();
    vxtest::TempDirTest::TearDown();
  }
};

// Texts that exercise every escape of the record format.
const wxString awkward[] = {
    "  keeps blanks at both ends  ",
    "line one\nline two\n",
    "semi;colon #hash {brace} ^caret\\backslash",
    "trailing backslash\\",
    "\\;\\^ \\\\# odd and even runs",
    "",
    "<<<&ITEM_NAME&>>><a href=\"<<#ITEM_URL#>>\"><<#ITEM_NAME#>></a><<&>>",
};
// Two-field lines lose blanks at their ends, so these have none.
const wxString link_texts[] = {"<a href=\"#x\">a;b</a>", "{|}", "x\\", "#^\nmore"};

// Cycles through `awkward` by remainder, so any seed is valid; with seven entries, Pick(9) gives
// awkward[2].
wxString Pick(unsigned n) { return awkward[n % (sizeof(awkward) / sizeof(awkward[0]))]; }

// Consecutive seeds give the six core texts six different entries. The description shares the
// "name;description" line, which loses blanks at its ends, so it is stripped first; for example,
// Pick(0) would lose its outer blanks.
void FillCore(vxSkeletonCore* s, unsigned seed) {
  s->SetGuide(Pick(seed));
  s->main_header = Pick(seed + 1);
  s->item = Pick(seed + 2);
  s->item_separator = Pick(seed + 3);
  s->main_footer = Pick(seed + 4);
  s->SetDescription(Pick(seed + 5).Strip(wxString::both));
}

// Works for all three kinds, since each is passed as its `vxSkeletonCore` base; this compares only
// the shared texts.
void ExpectSameCore(const vxSkeletonCore* a, const vxSkeletonCore* b) {
  EXPECT_EQ(a->GetName(), b->GetName());
  EXPECT_EQ(a->GetDescription(), b->GetDescription());
  EXPECT_EQ(a->GetGuide(), b->GetGuide());
  EXPECT_EQ(a->main_header, b->main_header);
  EXPECT_EQ(a->item, b->item);
  EXPECT_EQ(a->item_separator, b->item_separator);
  EXPECT_EQ(a->main_footer, b->main_footer);
}

// Fills every text of every slot of a store.
void FillStore(vxSkelCollection* store) {
  // In each slot exactly one of the three typed lookups should succeed. Link fields take
  // `link_texts` because each pair is written on one two-field line; n%4 and (n+1)%4 give a pair
  // of two different texts.
  for (unsigned n = 0; n < 6; ++n) {
    vxSkeletonCore* core = nullptr;
    if (vxSkeletonSingle* s = store->AtIndexS(n)) {
      s->category_header = Pick(n + 6);
      s->category_footer = Pick(n + 7);
      core = s;
    } else if (vxSkeletonMultiple* m = store->AtIndexM(n)) {
      m->category_header = Pick(n + 6);
      m->category_footer = Pick(n + 7);
      m->category_link = link_texts[n % 4];
      m->category_link_separator = link_texts[(n + 1) % 4];
      m->header_below_links = Pick(n + 8);
      m->category_separator = Pick(n + 9);
      core = m;
    } else if (vxSkeletonFicPart* f = store->AtIndexF(n)) {
      f->group_link = link_texts[0];
      f->group_link_separator = link_texts[1];
      f->part_link = link_texts[2];
      f->part_link_separator = link_texts[3];
      core = f;
    }
    // A failed ASSERT in this void helper returns only from FillStore, though the test is still
    // marked failed.
    ASSERT_NE(core, nullptr);
    FillCore(core, n);
  }
}

// A fresh store holds the fixed six slots. A typed lookup gives nullptr for a slot of another kind
// and for index 6, and slot texts start empty.
TEST_F(SkeletonStore, NewStoreHasSixBlankSlotsOfFixedKinds) {
  vxSkelCollection store;
  EXPECT_EQ(store.GetName(), "Global Skeleton store");
  ASSERT_EQ(store.GetCount(), 6u);
  // The test owns the returned lists and frees them.
  std::unique_ptr<wxArrayString> names(store.GetNameList());
  std::unique_ptr<wxArrayString> types(store.GetTypeList());
  ASSERT_TRUE(names && types);
  const char* expected_names[] = {
      "Default Google Results Skeleton", "Default FanFiction Results Skeleton",
      "Fanfic Downloader Skeleton", "Fimfiction Fic Results Skeleton",
      "Default Archive of Our Own Results Skeleton", "Default Fimfiction Groups Skeleton"};
  const char* expected_types[] = {"SkeletonSingle", "SkeletonMultiple", "SkeletonFicPart",
                                  "SkeletonSingle", "SkeletonMultiple", "SkeletonSingle"};
  for (unsigned n = 0; n < 6; ++n) {
    EXPECT_EQ((*names)[n], expected_names[n]);
    EXPECT_EQ((*types)[n], expected_types[n]);
  }
  EXPECT_TRUE(store.IsMultiple(1));
  EXPECT_FALSE(store.IsMultiple(0));
  EXPECT_EQ(store.AtIndexM(0), nullptr);
  EXPECT_EQ(store.AtIndexS(1), nullptr);
  EXPECT_EQ(store.AtIndexF(6), nullptr);
  EXPECT_NE(store.AtIndexF(2), nullptr);
  EXPECT_TRUE(store.AtIndexS(0)->item.empty());
}

// Moving the written store out of `mainskelc` leaves the global empty, so LoadSkeletons has to
// build a new store, while the old one stays for comparison. No message may be shown on a clean
// round trip.
TEST_F(SkeletonStore, WrittenAndReadBackEveryTextUnchanged) {
  mainskelc.reset(new vxSkelCollection());
  FillStore(mainskelc.get());
  WriteSkeletons();
  std::unique_ptr<vxSkelCollection> written = std::move(mainskelc);

  vxtest::MessageRecorder recorder;
  LoadSkeletons();
  EXPECT_EQ(recorder.Count(), 0u);
  ASSERT_EQ(mainskelc->GetCount(), 6u);
  for (unsigned n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(mainskelc->GetSkelType(n), written->GetSkelType(n));
    if (vxSkeletonSingle* s = mainskelc->AtIndexS(n)) {
      ExpectSameCore(s, written->AtIndexS(n));
      EXPECT_EQ(s->category_header, written->AtIndexS(n)->category_header);
      EXPECT_EQ(s->category_footer, written->AtIndexS(n)->category_footer);
    } else if (vxSkeletonMultiple* m = mainskelc->AtIndexM(n)) {
      const vxSkeletonMultiple* w = written->AtIndexM(n);
      ExpectSameCore(m, w);
      EXPECT_EQ(m->category_header, w->category_header);
      EXPECT_EQ(m->category_footer, w->category_footer);
      EXPECT_EQ(m->category_link, w->category_link);
      EXPECT_EQ(m->category_link_separator, w->category_link_separator);
      EXPECT_EQ(m->header_below_links, w->header_below_links);
      EXPECT_EQ(m->category_separator, w->category_separator);
    } else {
      const vxSkeletonFicPart* f = mainskelc->AtIndexF(n);
      const vxSkeletonFicPart* w = written->AtIndexF(n);
      ExpectSameCore(f, w);
      EXPECT_EQ(f->group_link, w->group_link);
      EXPECT_EQ(f->group_link_separator, w->group_link_separator);
      EXPECT_EQ(f->part_link, w->part_link);
      EXPECT_EQ(f->part_link_separator, w->part_link_separator);
    }
  }
}

// rfind with start 0 tests for a prefix: the collection header, the name line with an empty
// description, the count 6, then slot 0. In the multiple record, texts follow in the order guide,
// header, item ("a;b" written as "a\;b"), separator, footer, category header, category footer.
// Then comes the link pair on one line ("L\;1;|"), then the below-links header and the category
// separator, each empty text as a blank line.
TEST_F(SkeletonStore, RecordLayout) {
  mainskelc.reset(new vxSkelCollection());
  vxSkeletonMultiple* m = mainskelc->AtIndexM(1);
  m->item = "a;b";
  m->category_link = "L;1";
  m->category_link_separator = "|";
  WriteSkeletons();
  const std::string file = vxtest::ReadFileBytes("htmlskel.dat");
  EXPECT_EQ(file.rfind("###SkeletonCollection;0;true\nGlobal Skeleton store;\n6\n"
                       "###SkeletonSingle;0;true\nDefault Google Results Skeleton;\n",
                       0),
            0u);
  EXPECT_NE(file.find("###SkeletonMultiple;0;true\nDefault FanFiction Results Skeleton;\n"
                      "\n\na\\;b\n\n\n\n\nL\\;1;|\n\n\n###\n"),
            std::string::npos);
}

// Builds one record with fixed texts in the single-kind line order: guide, header, item,
// separator, footer, category header, category footer, closed by "###".
std::string SingleRecord(const std::string& type, const std::string& name) {
  return "###" + type + ";0;true\n" + name + ";\nguide\nheader\nitem\nsep\nfooter\ncath\ncatf\n###\n";
}

// The collection counts three records (a single, a multiple and a fic-part) and loads silently.
// Slots 3 to 5 must then come from the defaults of their fixed kinds, with empty texts. The fic
// record ends with its group link pair and its part link pair, each on one line.
TEST_F(SkeletonStore, FileOfThreeSkeletonsIsFilledToSix) {
  const std::string multiple =
      "###SkeletonMultiple;0;true\nMine;\n\n\n\n\n\n\n\nlink;sep\nbelow\ncatsep\n###\n";
  const std::string fic = "###SkeletonFicPart;0;true\nFic;\ng\nh\ni\ns\nf\ngl;gs\npl;ps\n###\n";
  ASSERT_TRUE(vxtest::WriteFileBytes(
      "htmlskel.dat", "###SkeletonCollection;0;true\nGlobal Skeleton store;\n3\n" +
                          SingleRecord("SkeletonSingle", "Old Google") + multiple + fic + "###\n"));
  vxtest::MessageRecorder recorder;
  LoadSkeletons();
  EXPECT_EQ(recorder.Count(), 0u);
  ASSERT_EQ(mainskelc->GetCount(), 6u);
  EXPECT_EQ(mainskelc->AtIndexS(0)->GetName(), "Old Google");
  EXPECT_EQ(mainskelc->AtIndexS(0)->item, "item");
  EXPECT_EQ(mainskelc->AtIndexM(1)->category_link, "link");
  EXPECT_EQ(mainskelc->AtIndexF(2)->part_link_separator, "ps");
  ASSERT_NE(mainskelc->AtIndexS(3), nullptr);
  EXPECT_EQ(mainskelc->AtIndexS(3)->GetName(), "Default Fimfiction Results Skeleton");
  ASSERT_NE(mainskelc->AtIndexM(4), nullptr);
  EXPECT_EQ(mainskelc->AtIndexM(4)->GetName(), "Default Archive of Our Own Results Skeleton");
  ASSERT_NE(mainskelc->AtIndexS(5), nullptr);
  EXPECT_EQ(mainskelc->AtIndexS(5)->GetName(), "Default Fimfiction Groups Skeleton");
  EXPECT_TRUE(mainskelc->AtIndexS(5)->item.empty());
}

// The header promises six records, but the second has an unknown type. A direct GetFromFile fails
// with that error text and keeps only the one record it read. LoadSkeletons then shows one OK-only
// notice naming the error and the backup, and copies the bad file byte for byte to
// "htmlskel.dat.bak". It still ends with six slots, slot 0 keeping the name it read.
TEST_F(SkeletonStore, FailedReadHoldsWhatItCountsAndLoadKeepsSixSlots) {
  const std::string bad = "###SkeletonCollection;0;true\nGlobal Skeleton store;\n6\n" +
                          SingleRecord("SkeletonSingle", "Kept") +
                          SingleRecord("SkeletonFoo", "Broken") + "###\n";
  ASSERT_TRUE(vxtest::WriteFileBytes("htmlskel.dat", bad));

  vxSkelCollection store;
  vxFileReader reader("htmlskel.dat");
  ASSERT_TRUE(reader.OpenFile());
  EXPECT_FALSE(store.GetFromFile(&reader));
  EXPECT_NE(reader.errortext.Find("Unrecognized Type ID"), wxNOT_FOUND);
  EXPECT_EQ(store.GetCount(), 1u);
  reader.CloseFile();

  vxtest::MessageRecorder recorder;
  LoadSkeletons();
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Messages()[0].caption, "Skeletons File had errors!");
  // A notice: OK closes it, there is nothing to cancel.
  EXPECT_EQ(recorder.Messages()[0].style, long(wxOK | wxICON_EXCLAMATION));
  EXPECT_NE(recorder.Messages()[0].text.find("Unrecognized Type ID"), std::string::npos);
  EXPECT_NE(recorder.Messages()[0].text.find("htmlskel.dat.bak"), std::string::npos);
  EXPECT_EQ(vxtest::ReadFileBytes("htmlskel.dat.bak"), bad);
  ASSERT_EQ(mainskelc->GetCount(), 6u);
  EXPECT_EQ(mainskelc->AtIndexS(0)->GetName(), "Kept");
  EXPECT_NE(mainskelc->AtIndexM(1), nullptr);
  EXPECT_NE(mainskelc->AtIndexF(2), nullptr);
}

// A zero count loads silently. A single where slot 1 must be a multiple, a count far above the
// records with no closing marker, and plain text each give one message. In every case the store
// ends with six slots of the fixed kinds.
TEST_F(SkeletonStore, OddFilesStillGiveSixSlotsOfTheirKinds) {
  struct Case {
    const char* what;
    std::string file;
    size_t messages;
  };
  const std::string head = "###SkeletonCollection;0;true\nGlobal Skeleton store;\n";
  const Case cases[] = {
      {"no skeletons", head + "0\n###\n", 0},
      {"wrong kind in slot 1",
       head + "2\n" + SingleRecord("SkeletonSingle", "a") + SingleRecord("SkeletonSingle", "b") +
           "###\n",
       1},
      {"count far above the records", head + "4000000000\n" + SingleRecord("SkeletonSingle", "a"),
       1},
      {"not a store", "just text\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(vxtest::WriteFileBytes("htmlskel.dat", c.file));
    vxtest::MessageRecorder recorder;
    LoadSkeletons();
    EXPECT_EQ(recorder.Count(), c.messages);
    ASSERT_EQ(mainskelc->GetCount(), 6u);
    EXPECT_NE(mainskelc->AtIndexS(0), nullptr);
    EXPECT_NE(mainskelc->AtIndexM(1), nullptr);
    EXPECT_NE(mainskelc->AtIndexF(2), nullptr);
    EXPECT_NE(mainskelc->AtIndexS(3), nullptr);
    EXPECT_NE(mainskelc->AtIndexM(4), nullptr);
    EXPECT_NE(mainskelc->AtIndexS(5), nullptr);
  }
}

// With no file, one notice quotes the file name and the defaults stay; no backup is made, since
// there is nothing to copy.
TEST_F(SkeletonStore, MissingFileIsReportedAndLeavesDefaults) {
  vxtest::MessageRecorder recorder;
  LoadSkeletons();
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(recorder.Messages()[0].caption, "Skeletons File could not be opened!");
  EXPECT_EQ(recorder.Messages()[0].text, "Could not open file!\nFile: htmlskel.dat");
  EXPECT_EQ(recorder.Messages()[0].style, long(wxOK | wxICON_EXCLAMATION));
  EXPECT_EQ(mainskelc->GetCount(), 6u);
  EXPECT_FALSE(vxtest::FileExists("htmlskel.dat.bak"));
}

// A new store's cursor stands before slot 0: BackIndex fails, and the first NextIndex lands on
// slot 0. At slot 5, NextIndex fails and stays put. ToIndex refuses 6 and -3 but accepts -2.
TEST_F(SkeletonStore, Cursor) {
  vxSkelCollection store;
  EXPECT_FALSE(store.BackIndex());
  EXPECT_TRUE(store.NextIndex());
  EXPECT_EQ(store.CurrName(), "Default Google Results Skeleton");
  ASSERT_TRUE(store.ToIndex(5));
  EXPECT_FALSE(store.NextIndex());
  EXPECT_FALSE(store.NextIndex());
  EXPECT_TRUE(store.BackIndex());
  EXPECT_EQ(store.CurrName(), "Default Fimfiction Groups Skeleton");
  EXPECT_FALSE(store.ToIndex(6));
  EXPECT_FALSE(store.ToIndex(-3));
  EXPECT_TRUE(store.ToIndex(-2));
  EXPECT_TRUE(store.ToIndex(0));
  EXPECT_FALSE(store.BackIndex());

  // Deleting the slot under the cursor moves it to the new last slot (4); index 5 is then out of
  // range. After ClearDatalist the name list is nullptr rather than an empty list.
  ASSERT_TRUE(store.ToIndex(5));
  EXPECT_TRUE(store.DeleteAtIndex(5));
  EXPECT_EQ(store.GetCount(), 5u);
  EXPECT_EQ(store.CurrName(), "Default Archive of Our Own Results Skeleton");
  EXPECT_FALSE(store.DeleteAtIndex(5));
  store.ClearDatalist();
  EXPECT_EQ(store.GetCount(), 0u);
  EXPECT_EQ(store.GetNameList(), nullptr);
  EXPECT_FALSE(store.NextIndex());
}

// The pointer constructors must carry both the shared texts and the kind's own texts; the filled
// store makes each compared text distinct from an empty default.
TEST_F(SkeletonStore, CopiesCarryEveryText) {
  vxSkelCollection store;
  FillStore(&store);
  vxSkeletonMultiple copy(store.AtIndexM(4));
  ExpectSameCore(&copy, store.AtIndexM(4));
  EXPECT_EQ(copy.category_link, store.AtIndexM(4)->category_link);
  EXPECT_EQ(copy.category_separator, store.AtIndexM(4)->category_separator);
  EXPECT_EQ(copy.category_footer, store.AtIndexM(4)->category_footer);
  vxSkeletonSingle single(store.AtIndexS(3));
  ExpectSameCore(&single, store.AtIndexS(3));
  EXPECT_EQ(single.category_header, store.AtIndexS(3)->category_header);
}

}  // namespace
