// The catalogue holder: its download walk, the re-download shortcut, name
// queries and the file "ffnscat.dat".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/utils.h"
#include "support/ffncatpages.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffnhost.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

using ffncattest::BuildCatalogue;
using ffncattest::CatalogueSite;
using ffncattest::Download;

namespace {

class FFNCatHolder : public vxtest::TempDirTest {};

// The walk's first 18 steps are the nine sections (phase 0) and then the nine crossover sections
// (phase 1), with the section index running 0 to 8 twice.
TEST(FFNCatWalk, SectionsThenCrossoverSectionsThenLists) {
  vxFFN_CatHolder holder;
  for (int i = 0; i < 18; ++i) {
    ASSERT_TRUE(holder.NextIndex());
    EXPECT_EQ(holder.GetDownloadIndex(), i);
    EXPECT_EQ(holder.GetSectionIndex(), i % 9);
    EXPECT_EQ(holder.GetPhase(), i < 9 ? 0 : 1);
  }
  EXPECT_EQ(holder.GetUrl_atIndex(), ffnsite::FFNBase() + "/crossovers/tv/");
  EXPECT_EQ(holder.NameForIndex(), "tv crossover section");
  EXPECT_FALSE(holder.NextIndex());  // crossover sections and list slots not in yet
  EXPECT_EQ(holder.GetDownloadIndex(), 17);
  // Stepping back from 17 lands on 16, the crossover section before tv.
  EXPECT_TRUE(holder.PreviousIndex());
  EXPECT_EQ(holder.GetDownloadIndex(), 16);
  holder.ResetIndex();
  ASSERT_TRUE(holder.NextIndex());
  EXPECT_EQ(holder.GetUrl_atIndex(), ffnsite::FFNBase() + "/anime/");
  EXPECT_EQ(holder.NameForIndex(), "anime section");
  // Stepping back from the first step fails and returns the index to -1, its value after a reset.
  EXPECT_FALSE(holder.PreviousIndex());
  EXPECT_EQ(holder.GetDownloadIndex(), -1);
}

TEST_F(FFNCatHolder, DownloadVisitsEveryHolderAndSkipsEmptyCrossoverSections) {
  vxFFN_CatHolder holder;
  std::vector<std::string> fetched;
  // Download answers each step from the CatalogueSite pages and records every path it fetched, in
  // order.
  ASSERT_TRUE(Download(holder, CatalogueSite(), nullptr, &fetched)) << holder.GetError();
  EXPECT_TRUE(holder.CrossIsComplete());
  // A finished walk leaves the index at -2, not at -1 as after a reset.
  EXPECT_EQ(holder.GetDownloadIndex(), -2);
  // 18 section pages, then one list per holder: 4 anime, 1 book, none for
  // the empty cartoon crossover section, 1 in each of the other six.
  ASSERT_EQ(fetched.size(), 18u + 4 + 1 + 6);
  // List pages follow holder order within each crossover section. Index 22 = 18 + 4 anime is the
  // one book list, and index 23 is comic's, since the empty cartoon section adds no list.
  EXPECT_EQ(fetched[18], "/crossovers/Bleach/1630/");
  EXPECT_EQ(fetched[19], "/crossovers/Naruto/1402/");
  EXPECT_EQ(fetched[22], "/crossovers/Harry-Potter/224/");
  EXPECT_EQ(fetched[23], "/crossovers/Only-comic/5003/");
  for (const std::string& path : fetched) EXPECT_FALSE(path.empty());

  EXPECT_EQ(holder.CCSectionName(0), "Anime/Manga");
  EXPECT_EQ(holder.CCSectionCount(0), 4);
  EXPECT_EQ(holder.CCSectionCount(2), 0);
  // There are nine crossover sections, 0 to 8, so index 9 answers -1.
  EXPECT_EQ(holder.CCSectionCount(9), -1);
  // CrossSecCount adds up the pairs in the section's holder lists: one term for each of the four
  // anime holders.
  EXPECT_EQ(holder.CrossSecCount(0), 3 + 1 + 1 + 0);
  EXPECT_EQ(holder.FindCSectionIndex("Books"), 1);
  // FindCSectionIndex matches case exactly.
  EXPECT_EQ(holder.FindCSectionIndex("books"), -1);
  // The holder whose list page shows "No Crossovers" has an empty list.
  const int club = holder.FindCrossoverByName(0, "Say \"Hi\" Club");
  ASSERT_GE(club, 0);
  // A "No Crossovers" page still gives a list object, valid but empty, so the catalogue can count
  // as complete.
  ASSERT_NE(holder.GetCrossList(0, club), nullptr);
  EXPECT_EQ(holder.GetCrossList(0, club)->GetCount(), 0u);
  EXPECT_TRUE(holder.GetCrossList(0, club)->IsValid());

  // GetSecNames(-1) lists the nine section names. An index lists that crossover section's holders,
  // and the empty cartoon section gives nullptr.
  std::unique_ptr<wxArrayString> secs(holder.GetSecNames(-1));
  ASSERT_EQ(secs->size(), 9u);
  EXPECT_EQ((*secs)[8], "tv");
  std::unique_ptr<wxArrayString> holders(holder.GetSecNames(0));
  ASSERT_EQ(holders->size(), 4u);
  EXPECT_EQ((*holders)[1], "Naruto [1]");
  EXPECT_EQ((*holders)[2], "naruto [2]");
  EXPECT_EQ(holder.GetSecNames(2), nullptr);
  std::unique_ptr<wxArrayString> cats(holder.GetCatNames(1, false, 0));
  ASSERT_EQ(cats->size(), 2u);
  EXPECT_EQ((*cats)[0], "Alpha book");
  // With the second argument true, the same section's pair listings are given instead of its plain
  // categories.
  std::unique_ptr<wxArrayString> pairs(holder.GetCatNames(1, true, 0));
  ASSERT_EQ(pairs->size(), 3u);
  EXPECT_EQ((*pairs)[0], "Naruto and Bleach Crossovers");
  std::unique_ptr<wxArrayString> csecs(holder.GetCSecNames());
  EXPECT_EQ((*csecs)[2], "Cartoons");
}

TEST_F(FFNCatHolder, FailedListPageRemovesItsHolderAndTheCatalogueStaysComplete) {
  auto pages = CatalogueSite();
  // The Bleach list is served as a page without the header the parser looks for.
  pages["/crossovers/Bleach/1630/"] = "<html><body>Retry later</body></html>";
  vxFFN_CatHolder holder;
  holder.ResetIndex();
  int failures = 0;
  bool slots_made = false;
  while (holder.NextIndex()) {
    // The path is the step's url with the host base removed, matching the keys of the page map.
    const wxString path = holder.GetUrl_atIndex().Mid(ffnsite::FFNBase().length());
    const auto it = pages.find(path.ToStdString());
    bool ok = false;
    // Pages saying there are no crossovers, and missing pages during the list phase (2), become
    // empty lists. Any other miss counts as a failure.
    if (it != pages.end() && it->second.find("There are currently no crossovers") == std::string::npos)
      ok = holder.MakeCollection_atIndex(wxString::FromUTF8(it->second));
    else if (holder.GetPhase() == 2)
      ok = holder.MakeEmptyList_atIndex();
    if (!ok) {
      ++failures;
      EXPECT_EQ(holder.GetError(), "Cannot find critical header string in ");
    }
    // Once the last crossover section (step 17) is in, MakeEmptyCrossCat makes the list slots, so
    // NextIndex can go on into phase 2. It is called only once.
    if (holder.GetDownloadIndex() == 17 && !slots_made) {
      ASSERT_TRUE(holder.MakeEmptyCrossCat());
      slots_made = true;
    }
  }
  // Only the Bleach list fails. Its holder is dropped, so the anime count falls from 4 to 3 and
  // the catalogue still counts as complete.
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(holder.CCSectionCount(0), 3);
  EXPECT_EQ(holder.FindCrossoverByName(0, "Bleach"), -1);
  EXPECT_TRUE(holder.CrossIsComplete());
}

TEST_F(FFNCatHolder, PageOfTheWrongKindFailsItsStep) {
  vxFFN_CatHolder holder;
  ASSERT_TRUE(holder.NextIndex());
  // Step 0 wants an anime section page, so a crossover section page is refused.
  EXPECT_FALSE(holder.MakeCollection_atIndex(ffncattest::FixtureW("crosssection_anime.html")));
  EXPECT_FALSE(holder.GetError().empty());
  for (int i = 1; i < 10; ++i) ASSERT_TRUE(holder.NextIndex());
  // Step 9 is the anime crossover section, where a plain section page is refused.
  EXPECT_FALSE(holder.MakeCollection_atIndex(ffncattest::FixtureW("section_anime.html")));
  EXPECT_FALSE(holder.TestHcrossDone());
}

// A page of the wrong kind in the section or crossover-section phase leaves
// that slot empty, so a walk that goes on past the failed step cannot end
// in a catalogue that counts as complete.
TEST_F(FFNCatHolder, WrongKindPageLeavesItsSlotEmptyAndTheCatalogueIncomplete) {
  const struct {
    const char* path;
    const char* served;
  } cases[] = {{"/anime/", "/crossovers/anime/"}, {"/crossovers/anime/", "/anime/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto pages = CatalogueSite();
    // Each case serves the other kind of page at the given path.
    pages[c.path] = pages[c.served];
    vxFFN_CatHolder holder;
    holder.ResetIndex();
    int failed = 0;
    while (holder.NextIndex()) {
      const wxString url = holder.GetUrl_atIndex();
      const std::string path = url.Mid(ffnsite::FFNBase().length()).ToStdString(wxConvUTF8);
      auto it = pages.find(path);
      // Missing pages and "No Crossovers" pages become empty lists. Every other page is parsed.
      const bool ok = it == pages.end() || it->second.find("No Crossovers<hr") != std::string::npos
                          ? holder.MakeEmptyList_atIndex()
                          : holder.MakeCollection_atIndex(wxString::FromUTF8(it->second));
      if (!ok) ++failed;  // the walk goes on without the step
      if (holder.GetDownloadIndex() == 17) holder.MakeEmptyCrossCat();
    }
    EXPECT_EQ(failed, 1);
    // At least one of section 0 and crossover section 0 is missing after the wrong-kind step.
    EXPECT_FALSE(holder.GetSection(0) != nullptr && holder.GetCrossSection(0) != nullptr);
    EXPECT_FALSE(holder.TestHcrossDone() && holder.CrossIsComplete());
  }
}

TEST_F(FFNCatHolder, RedownloadTakesOverUnchangedSmallLists) {
  auto pages = CatalogueSite();
  std::string& tv = pages["/crossovers/tv/"];
  // Only tv's count becomes 100 in both downloads. Being unchanged does not spare it a fetch,
  // since it is not below 100.
  tv.replace(tv.find("(3)"), 3, "(100)");
  vxFFN_CatHolder old_catalogue;
  ASSERT_TRUE(Download(old_catalogue, pages));
  vxFFN_CatHolder* old_holder = &old_catalogue;
  // naruto (57 both times, below 100) and Harry Potter (98 both times) keep
  // their old lists; Bleach shows a new count, Naruto 12.5K and Only tv 100.
  std::string& anime = pages["/crossovers/anime/"];
  // Bleach's count changes from 1,234 to 1,235, so its list is fetched again.
  anime.replace(anime.find("(1,234)"), 7, "(1,235)");
  vxFFN_CatHolder holder;
  std::vector<std::string> fetched;
  ASSERT_TRUE(Download(holder, pages, old_holder, &fetched)) << holder.GetError();
  EXPECT_TRUE(holder.CrossIsComplete());
  auto was_fetched = [&](const std::string& path) {
    return std::find(fetched.begin(), fetched.end(), path) != fetched.end();
  };
  EXPECT_TRUE(was_fetched("/crossovers/Bleach/1630/"));
  EXPECT_TRUE(was_fetched("/crossovers/Naruto/1402/"));
  EXPECT_FALSE(was_fetched("/crossovers/naruto/1999/"));
  EXPECT_FALSE(was_fetched("/crossovers/Harry-Potter/224/"));
  EXPECT_TRUE(was_fetched("/crossovers/Only-tv/5008/"));
  // Only play is unchanged and small, so its old list is taken over without a fetch.
  EXPECT_FALSE(was_fetched("/crossovers/Only-play/5007/"));
  const int hp = holder.FindCrossoverByName(1, "Harry Potter");
  ASSERT_GE(hp, 0);
  EXPECT_EQ(holder.GetCrossList(1, hp)->GetCount(), 2u);
  // The taken-over list keeps its two entries but is a new object, not the old catalogue's.
  EXPECT_NE(holder.GetCrossList(1, hp), old_holder->GetCrossList(1, hp));
}

TEST_F(FFNCatHolder, RedownloadFetchesHoldersNewToTheCatalogue) {
  auto old_holder = BuildCatalogue();
  auto pages = CatalogueSite();
  // The tv crossover section now has Lost, a holder the old catalogue never had.
  pages["/crossovers/tv/"] = ffncattest::SectionPage(
      "TV Shows", true,
      {{"/crossovers/Lost/7001/", "Lost", "4"}, {"/crossovers/Only-tv/5008/", "Only tv", "3"}});
  pages["/crossovers/Lost/7001/"] =
      ffncattest::CrossListPage("Lost", {{"/Lost_and_Naruto_Crossovers/7001/1402/", "Naruto", "4"}});
  vxFFN_CatHolder holder;
  std::vector<std::string> fetched;
  ASSERT_TRUE(Download(holder, pages, old_holder.get(), &fetched)) << holder.GetError();
  // Lost is fetched last: tv is the last section, and Only tv, unchanged and small, is not
  // fetched.
  EXPECT_EQ(fetched.back(), "/crossovers/Lost/7001/");
  EXPECT_EQ(holder.CrossSecCount(8), 2);
}

TEST_F(FFNCatHolder, FindCatFromFinder) {
  auto holder = BuildCatalogue();
  // Pairs are named by the labels the site gave, so the holder "Naruto",
  // shown as "Naruto [1]" beside "naruto", is found.
  const vxFFNSCategory* pair = holder->FindCatFromFinder("true;Anime/Manga;Naruto;Harry Potter");
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->GetSecondID(), 224u);
  // The plain finder names its section "book", while the pair finders above name theirs
  // "Anime/Manga".
  const vxFFNSCategory* cat = holder->FindCatFromFinder("false;book;Zeta book");
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->GetUrl(), ffnsite::FFNBase() + "/book/Zeta-book/");
  EXPECT_EQ(holder->FindCatFromFinder(cat->MakeFinder()), cat);
  const vxFFNSCategory* listed = holder->GetCrossList(0, 1)->ItemAtIndex(0);
  EXPECT_EQ(holder->FindCatFromFinder(listed->MakeFinder()), listed);
  const vxFFNSCategory* lower = holder->GetCrossList(0, 2)->ItemAtIndex(0);
  EXPECT_EQ(lower->MakeFinder(), "true;Anime/Manga;naruto;Harry Potter");
  EXPECT_EQ(holder->FindCatFromFinder(lower->MakeFinder()), lower);
  // An unknown section, a flag other than true or false, a plain finder with too few fields, a
  // pair finder without its partner and an unknown partner each give nullptr.
  EXPECT_EQ(holder->FindCatFromFinder("false;Nowhere;Zeta book"), nullptr);
  EXPECT_EQ(holder->FindCatFromFinder("maybe;book;Zeta book"), nullptr);
  EXPECT_EQ(holder->FindCatFromFinder("false;book"), nullptr);
  EXPECT_EQ(holder->FindCatFromFinder("true;Anime/Manga;Naruto"), nullptr);
  EXPECT_EQ(holder->FindCatFromFinder("true;Anime/Manga;Naruto;Nobody"), nullptr);
}

// ---------------------------------------------------------------------------
// "ffnscat.dat"

TEST_F(FFNCatHolder, FileRoundTripIsByteIdentical) {
  auto holder = BuildCatalogue();
  ASSERT_TRUE(vxtest::WriteRecord(*holder, "ffnscat.dat"));
  const std::string first = vxtest::ReadFileBytes("ffnscat.dat");
  // The file starts with the holder's header, its name line and the first collection's header.
  EXPECT_EQ(first.rfind("###FFN_CatHolder;0;true\nBaseObj Default Name;\n###FFNCatCollection;0;true\n", 0), 0u);

  vxFFN_CatHolder back;
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(back, "ffnscat.dat", &error)) << error;
  EXPECT_TRUE(back.CrossIsComplete());
  ASSERT_TRUE(vxtest::WriteRecord(back, "again.dat"));
  // Writing back what was read gives the same bytes as the first file.
  EXPECT_EQ(vxtest::ReadFileBytes("again.dat"), first);

  // A label holding ';' (from "&quot;") survives the file and the finder.
  const vxFFNSCategory* original = holder->GetCrossList(0, 1)->ItemAtIndex(2);
  ASSERT_EQ(original->GetCatPart(false), "Say &quot;Hi&quot; Club");
  const vxFFNSCategory* pair = back.FindCatFromFinder(original->MakeFinder());
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->GetCatPart(true), "Naruto");
  EXPECT_EQ(pair->GetCCount(), 4u);
  EXPECT_EQ(pair->GetSectionName(), "Anime/Manga");
  EXPECT_TRUE(pair->GetUpdate());
  // The read-back section is searched with the decoded quote and gives the club's count of 12.
  EXPECT_EQ(back.GetSection(0)->ItemByName("Say \"Hi\" Club")->GetCCount(), 12u);
  // The first entry of the read-back anime crossover section is Bleach, id 1630.
  EXPECT_EQ(back.GetCrossSection(0)->ItemAtIndex(0)->GetID(), 1630u);
}

TEST_F(FFNCatHolder, IncompleteCatalogueIsNotWritten) {
  vxFFN_CatHolder holder;
  std::unique_ptr<wxTextFile> file(GetOpenFile("x.dat", true));
  // A fresh holder has not finished a walk, so AddToFile refuses to write it.
  EXPECT_FALSE(holder.AddToFile(file.get()));
}

struct Damage {
  const char* what;
  std::string find;     // first occurrence after `after`
  std::string replace;  // "" with `cut` = the file ends there
  const char* error;    // start of the reader's error text
  std::string after = "";
};

class FFNCatDamagedFile : public vxtest::TempDirTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(FFNCatDamagedFile, FailsCleanlyWithItsError) {
  const Damage& d = GetParam();
  auto holder = BuildCatalogue();
  ASSERT_TRUE(vxtest::WriteRecord(*holder, "ffnscat.dat"));
  std::string bytes = vxtest::ReadFileBytes("ffnscat.dat");
  // Searching starts at the first `after` text when one is given, otherwise at the file's start.
  const size_t from = d.after.empty() ? 0 : bytes.find(d.after);
  ASSERT_NE(from, std::string::npos);
  const size_t at = bytes.find(d.find, from);
  ASSERT_NE(at, std::string::npos) << d.find;
  // Only the found text is replaced. An empty `replace` deletes it and leaves the rest of the file
  // in place.
  bytes.replace(at, d.find.size(), d.replace);
  ASSERT_TRUE(vxtest::WriteFileBytes("ffnscat.dat", bytes));
  vxFFN_CatHolder back;
  wxString error;
  EXPECT_FALSE(vxtest::ReadRecord(back, "ffnscat.dat", &error));
  EXPECT_TRUE(error.StartsWith(d.error)) << d.what << ": " << error;
  // A failed read leaves the holder incomplete.
  EXPECT_FALSE(back.CrossIsComplete());
}

// An empty error text accepts any error, so those cases only check that the read fails.
INSTANTIATE_TEST_SUITE_P(
    Table, FFNCatDamagedFile,
    ::testing::Values(
        Damage{"kind 3", "\n0;Bleach;12500\n", "\n3;Bleach;12500\n", "The category field is invalid!"},
        Damage{"kind text", "\n0;Bleach;12500\n", "\nx;Bleach;12500\n", "The category field is malformed!"},
        Damage{"empty label", "\n0;Bleach;12500\n", "\n0;;12500\n", "The 1st category label is empty!"},
        Damage{"count", "\n0;Bleach;12500\n", "\n0;Bleach;lots\n", "The item count is not a number"},
        Damage{"pair label", "\nBleach;1630\n", "\n;1630\n", "The 2nd category label is empty!"},
        Damage{"pair id", "\nBleach;1630\n", "\nBleach;x\n", "The 2nd category id is not a number!"},
        Damage{"collection kind", "Anime/Manga;\n7\n0\n", "Anime/Manga;\n7\n5\n", "The collection type id is out of range!"},
        Damage{"collection in the wrong place", "Anime/Manga;\n7\n0\n", "Anime/Manga;\n7\n1\n",
               "The category kind does not match its collection!"},
        Damage{"slot count", "\n4\n###FFNCatCollection", "\n5\n###FFNCatCollection",
               "The crossover category count for this section is not consistent!"},
        Damage{"entry count too high", "Anime/Manga;\n7\n", "Anime/Manga;\n4000000000\n", ""},
        Damage{"truncated", "###FFNCatCollection;0;true\nNaruto Crossovers;", "", "", "\n4\n"}));

TEST_F(FFNCatHolder, EmptyOrMissingFileReadsNothing) {
  vxFFN_CatHolder holder;
  // No file exists yet, so the read fails.
  EXPECT_FALSE(vxtest::ReadRecord(holder, "ffnscat.dat"));
  // This file holds the headers but no collection, and it still fails with an error text.
  ASSERT_TRUE(vxtest::WriteFileBytes("ffnscat.dat", "###FFN_CatHolder;0;true\nBaseObj Default Name;\n###\n"));
  wxString error;
  EXPECT_FALSE(vxtest::ReadRecord(holder, "ffnscat.dat", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
