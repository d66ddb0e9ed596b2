// The FFN search: options, listing URLs, headers, the category walk and its
// saved-search lines.
#include <gtest/gtest.h>

#include <memory>

#include "support/ffncatpages.h"
#include "ffnitem_testsupport.h"
#include "filters/categories.h"
#include "net/threadevent.h"
#include "search/searchcore.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffncatselect.h"
#include "sites/ffn/ffnsearch.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnsearch.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

// Adds nothing to the temp-directory fixture; each test builds its own search.
class FFNSearch : public vxtest::TempDirTest {};

TEST_F(FFNSearch, ListingUrlCarriesEveryOption) {
  vxFFNSearch search;
  // With no current category there is no listing URL, so the result is empty.
  EXPECT_EQ(search.GetIndexUrl(1), "");
  auto naruto = ffnitemtest::Category("Naruto", "/anime/Naruto/", "1,234");
  search.SetCurrCat(naruto.get());
  const wxString base = ffnsite::FFNBase() + "/anime/Naruto/";
  // The default option indices give r=10&g1=0&len=0&lan=0&s=0, and the page number is appended as
  // p.
  EXPECT_EQ(search.GetIndexUrl(1), base + "?&srt=2&r=10&g1=0&len=0&lan=0&s=0&p=1");
  EXPECT_EQ(search.GetIndexUrl(2), base + "?&srt=2&r=10&g1=0&len=0&lan=0&s=0&p=2");
  // The five arguments are table indices, not site values: for example, genre index 16 becomes
  // g1=13, which the ReverseLookup check below confirms in reverse.
  ASSERT_TRUE(search.SetSearchValues(6, 16, 9, 7, 2));
  EXPECT_EQ(search.GetIndexUrl(3), base + "?&srt=2&r=4&g1=13&len=100&lan=32&s=2&p=3");
  const int expected[5] = {6, 16, 9, 7, 2};
  for (unsigned which = 0; which < 5; ++which) EXPECT_EQ(search.GetSearchValue(which), expected[which]);
  // Any selector past the fifth returns -1.
  EXPECT_EQ(search.GetSearchValue(5), -1);
  // Any index out of its table changes nothing.
  const unsigned bad[][5] = {{7, 0, 0, 0, 0}, {0, 22, 0, 0, 0}, {0, 0, 10, 0, 0}, {0, 0, 0, 9, 0}, {0, 0, 0, 0, 3}};
  // Each row puts one index just past its table (7, 22, 10, 9, 3), so the call returns false and
  // the URL checked next keeps the earlier options.
  for (const auto& b : bad) EXPECT_FALSE(search.SetSearchValues(b[0], b[1], b[2], b[3], b[4]));
  EXPECT_EQ(search.GetIndexUrl(3), base + "?&srt=2&r=4&g1=13&len=100&lan=32&s=2&p=3");

  // MakeURLPart takes site values directly, unlike SetSearchValues.
  EXPECT_EQ(ffn_consts::MakeURLPart(10, 0, 0, 0, 0), "&r=10&g1=0&len=0&lan=0&s=0");
  int index = -1;
  // Maps a site value back to its index in the given table; it fails for a value absent from the
  // table (7 in table 0, 3 in table 4) and for table 5, which does not exist.
  EXPECT_TRUE(ffn_consts::ReverseLookup(1, 13, index));
  EXPECT_EQ(index, 16);
  EXPECT_FALSE(ffn_consts::ReverseLookup(0, 7, index));
  EXPECT_FALSE(ffn_consts::ReverseLookup(4, 3, index));
  EXPECT_FALSE(ffn_consts::ReverseLookup(5, 0, index));
  ffn_consts::SetupLists();
  // The genre list has 22 entries, matching the 22 that makes index 22 invalid above.
  EXPECT_EQ(ffn_consts::gen_list->GetCount(), 22u);
  EXPECT_EQ((*ffn_consts::fr_list)[1], wxString::FromUTF8("K \xE2\x86\x92 T"));
  EXPECT_EQ((*ffn_consts::lan_list)[8], "Polish");
}

TEST_F(FFNSearch, HeadersAndCategoryEvents) {
  vxFFNSearch search;
  ffnitemtest::Display display;
  ffnitemtest::PrepareSearch(search, display);
  auto naruto = ffnitemtest::Category("Naruto", "/anime/Naruto/", "1,234");
  auto bleach = ffnitemtest::Category("Bleach", "/anime/Bleach/", "87");
  search.SetCurrCat(naruto.get());
  const wxString url = ffnsite::FFNBase() + "/anime/Naruto/?&srt=2&r=10&g1=0&len=0&lan=0&s=0&p=1";
  // The header links the category's page-1 URL and then repeats that URL in green.
  EXPECT_EQ(search.GetCatHeader(), "<font size=+2><b>Category : <a href=\"" + url +
                                       "\">Naruto</a></b></font><br>\n<font color=\"green\">" + url +
                                       "</font><br>\n");
  // Building a header for another category leaves the current category unchanged; a null category
  // gives an empty header.
  EXPECT_TRUE(search.GenerateHeader(bleach.get()).Contains(">Bleach</a>"));
  EXPECT_EQ(search.GetCurrCat(), naruto.get());
  EXPECT_EQ(search.GenerateHeader(nullptr), "");
  search.GetCategories()->SetName("My Results");
  // The HTML header combines the current category link with the result category name set just
  // above.
  EXPECT_EQ(search.GetHTMLHeader(vxCategories::DEFCAT),
            "<h1 class=\"maintittle\">Category: <a href=\"" + url +
                "\">Naruto</a></h1>\n<h2 class=\"res_categ_header\">Result Category : My Results</h2>");

  // Posts the current category's header and a reference to the category; this is the first of the
  // three events checked below.
  search.DispatchCategory();
  vxBulk_EmptyCatInfo* batch = new vxBulk_EmptyCatInfo();
  // A batch holds ten categories: it is full after ten, refuses the eleventh, and index 10 is out
  // of range.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(batch->AddCat(search.CategoryRef(bleach.get()), "h", 5));
  EXPECT_TRUE(batch->IsFull());
  EXPECT_FALSE(batch->AddCat(search.CategoryRef(bleach.get()), "h", 5));
  EXPECT_EQ(batch->GetLink(10), nullptr);
  EXPECT_EQ(batch->GetHeader(10), "");
  EXPECT_EQ(batch->GetTCount(9), 5u);
  // A null batch is refused and posts nothing, which is why only three events arrive.
  EXPECT_FALSE(search.SendBulkECat(nullptr));
  // Event types must be registered with the recorder before they are sent in order to be captured.
  display.Record(vx_RESLISTBOX_BULKECAT_EVENT);
  display.Record(vx_UPDATE_INSERT_SIG);
  // The batch's ownership passes into the event (the same pointer is checked below), so the test
  // never deletes it.
  EXPECT_TRUE(search.SendBulkECat(batch));
  search.SendInsertSignal();
  display.Pump();
  ASSERT_EQ(display.Events().size(), 3u);
  auto* cat_event = static_cast<wxCommandEvent*>(display.Events()[0].get());
  EXPECT_EQ(cat_event->GetId(), 6029);
  EXPECT_EQ(cat_event->GetString(), search.GetCatHeader());
  const vxFFNSCategoryRef* category = vxPayloadOf<vxFFNSCategoryRef>(*cat_event);
  ASSERT_NE(category, nullptr);
  EXPECT_EQ(category->get(), naruto.get());
  const auto* bundle = vxPayloadOf<std::unique_ptr<vxBulk_EmptyCatInfo>>(*display.Events()[1]);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->get(), batch);  // handed over, not copied
  EXPECT_EQ(display.Ints(vx_UPDATE_INSERT_SIG), std::vector<int>{1});
}

TEST_F(FFNSearch, WalkOverTheSelectedCategoriesInCatalogueOrder) {
  vxFFN_CatHolderPtr holder = ffncattest::BuildCatalogue();
  // The second argument is kept as the saved-search index that GetSSIndex returns.
  vxFFNSearch search(holder, 3);
  EXPECT_TRUE(search.IsValid());
  EXPECT_EQ(search.GetSSIndex(), 3u);
  // Cowboy Bebop is added before Bleach, yet the walk yields Bleach first: the order follows the
  // catalogue, not the selection.
  search.GetSelector()->AddCategory("anime", "Cowboy Bebop", true);
  search.GetSelector()->AddCategory("anime", "Bleach", true);
  {
    wxString apply_error;
    ASSERT_TRUE(search.ApplySelection(apply_error)) << apply_error;
  }
  EXPECT_EQ(search.GetNumCats(), 2);
  search.ResetIndex();
  std::vector<wxString> names;
  while (search.NextIndex()) names.push_back(search.GetCatName());
  EXPECT_EQ(names, (std::vector<wxString>{"Bleach", "Cowboy Bebop"}));
  // Once the walk is exhausted, no category is current.
  EXPECT_EQ(search.GetCurrCat(), nullptr);
}

// A search saved while bound reads back bound to nothing: its walk refuses
// with a message until a catalogue is bound again.
TEST_F(FFNSearch, SearchSavedWhileBoundReadsBackUnbound) {
  // Registration lets MakeSearchFromFile build an FFN search from the record's kind line.
  RegisterFFNSearchKind();
  vxFFN_CatHolderPtr holder = ffncattest::BuildCatalogue();
  {
    vxFFNSearch search(holder, 2);
    ASSERT_TRUE(search.MakeEmpty());
    ASSERT_TRUE(search.IsValid());
    search.GetSelector()->AddCategory("anime", "Bleach", true);
    ASSERT_TRUE(vxtest::WriteRecord(search, "bound.vss"));
  }
  ASSERT_NE(vxtest::ReadFileBytes("bound.vss").find("###FFNSearch;0;true"), std::string::npos);
  wxString error;
  std::unique_ptr<vxSearchCore> read(MakeSearchFromFile("bound.vss", error));
  ASSERT_TRUE(read) << error;
  auto* ffn = static_cast<vxFFNSearch*>(read.get());
  // The catalogue binding is not restored from the file, so the search is invalid and its walk
  // yields nothing.
  EXPECT_FALSE(ffn->IsValid());
  EXPECT_FALSE(ffn->GetHolder());
  EXPECT_FALSE(ffn->ApplySelection(error));
  EXPECT_EQ(error, "The search is not bound to an FFN category catalogue!");
  ffn->ResetIndex();
  EXPECT_FALSE(ffn->NextIndex());
  EXPECT_EQ(ffn->GetNumCats(), 0);
  // Binding a catalogue again lets the saved selection (Bleach) apply, giving one category.
  ASSERT_TRUE(ffn->SetData(holder, 2));
  ASSERT_TRUE(ffn->ApplySelection(error)) << error;
  EXPECT_EQ(ffn->GetNumCats(), 1);
}

TEST_F(FFNSearch, SavedSearchReadsBackThroughTheRegistry) {
  RegisterFFNSearchKind();
  {
    vxFFNSearch search;
    ASSERT_TRUE(search.MakeEmpty());
    search.SetName("Romance picks");
    // The option line is stored as site values, "2;2;1;1;2", not as these indices.
    ASSERT_TRUE(search.SetSearchValues(4, 15, 3, 1, 2));
    search.GetSelector()->AddCategory("anime", "Naruto", true);
    ASSERT_TRUE(vxtest::WriteRecord(search, "s.vss"));
  }
  wxString error;
  std::unique_ptr<vxSearchCore> read(MakeSearchFromFile("s.vss", error));
  ASSERT_TRUE(read) << error;
  auto* ffn = dynamic_cast<vxFFNSearch*>(read.get());
  ASSERT_TRUE(ffn);
  // Read without a catalogue, the search stays unbound even though its options and selection come
  // back.
  EXPECT_FALSE(ffn->IsValid());
  const int expected[5] = {4, 15, 3, 1, 2};
  for (unsigned which = 0; which < 5; ++which) EXPECT_EQ(ffn->GetSearchValue(which), expected[which]);
  EXPECT_EQ(ffn->GetSelector()->GetCount(), 1u);

  // An option line missing: the defaults; an unknown id stays as read.
  wxString text = wxString::FromUTF8(vxtest::ReadFileBytes("s.vss"));
  wxString no_options = text;
  // Without the option line the defaults apply, so the first value reads back as index 0.
  no_options.Replace("2;2;1;1;2\n", "");
  wxString odd_rating = text;
  // Rating 7 has no index in its table, so GetSearchValue(0) gives -1, yet the URL still carries
  // r=7 as read.
  odd_rating.Replace("2;2;1;1;2\n", "7;2;1;1;2\n");
  ASSERT_NE(no_options, text);
  vxtest::WriteFileBytes("a.vss", no_options.ToStdString(wxConvUTF8));
  vxtest::WriteFileBytes("b.vss", odd_rating.ToStdString(wxConvUTF8));
  std::unique_ptr<vxSearchCore> a(MakeSearchFromFile("a.vss", error));
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(static_cast<vxFFNSearch*>(a.get())->GetSearchValue(0), 0);
  std::unique_ptr<vxSearchCore> b(MakeSearchFromFile("b.vss", error));
  ASSERT_TRUE(b) << error;
  auto* odd = static_cast<vxFFNSearch*>(b.get());
  EXPECT_EQ(odd->GetSearchValue(0), -1);
  auto naruto = ffnitemtest::Category("Naruto", "/anime/Naruto/", "1,234");
  odd->SetCurrCat(naruto.get());
  EXPECT_TRUE(odd->GetIndexUrl(1).Contains("&r=7&g1=2&"));

  // A line with four fields or a non-numeric field makes the whole read fail, with an error naming
  // the reading method.
  for (const char* line : {"2;2;1;1\n", "2;x;1;1;2\n"}) {
    wxString bad = text;
    bad.Replace("2;2;1;1;2\n", line);
    vxtest::WriteFileBytes("c.vss", bad.ToStdString(wxConvUTF8));
    std::unique_ptr<vxSearchCore> c(MakeSearchFromFile("c.vss", error));
    EXPECT_FALSE(c) << line;
    EXPECT_TRUE(error.Contains("vxFFNSearch::ReadMiddleFromFile")) << error;
  }
}

}  // namespace
