// The saved-results updater's hot paths: parsing an FFN author page of 500
// story rows, and merging a category's 5,000 new stories in front of its
// 20,000 saved ones.
#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <memory>
#include <string>
#include <vector>

#include "ffnupdate/authorpages.h"
#include "ffnupdate/ffnbundle.h"
#include "ffnupdate/ffnnewres.h"
#include "ffnupdate/phasethreads.h"
#include "ffnlisting.h"
#include "pagesink.h"
#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnhost.h"
#include "sites/ffn/ffnitemcoll.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"

namespace {

// Number of rows on the page; the parse must return exactly this many stories.
constexpr int kAuthorRows = 500;
// The same id goes into the page's canonical link and into the vxAuthorInfo given to the parser.
constexpr unsigned long kAuthorId = 4242;

// One row of an author's story list as the site writes it.
std::string AuthorRow(unsigned long id) {
  const std::string sid = std::to_string(id);
  // The story id is repeated in the data attributes, the title, chapter and review links, and the
  // image URL.
  return "<div class='z-list mystories' data-category=\"Naruto\" data-storyid=\"" + sid +
         "\" data-title=\"Story\" data-wordcount=\"12345\" data-datesubmit=\"1388664000\" "
         "data-dateupdate=\"1420200000\" data-ratingtimes=\"5\" data-chapters=\"3\" data-statusid=\"1\">"
         "<a class=stitle href=\"/s/" + sid + "/1/Story-" + sid +
         "\"><img class='lazy cimage' style='clear:left;float:left;margin-right:3px;padding:2px;' "
         "src='/static/images/d_60_90.jpg' data-original='/image/" + sid + "/75/' width=50 height=66>Story " + sid +
         " &amp; more</a> <a href='/s/" + sid + "/3/Story'><span class='icon-chevron-right xicon-section-arrow'>"
         "</span></a> <a class=reviews href='/r/" + sid + "/'>reviews</a><div class='z-indent z-padtop'>A "
         "&quot;tale&quot; of caf&eacute;s &amp; <b>bold</b> moves.<div class='z-padtop2 xgray'>Naruto - Rated: K+ "
         "- English - Romance/Sci-Fi - Chapters: 3 - Words: 12,345 - Reviews: 5 - Favs: 7 - Follows: 2 - Updated: "
         "<span data-xutime='1420200000'>1/2/2015</span> - Published: <span data-xutime='1388664000'>1/2/2014</span>"
         " - Harry P., Hermione G. - Complete</div></div></div>\n";
}

std::string AuthorPage() {
  std::string host = ffnsite::FFNBase().ToStdString();
  // Keeps the host part of FFNBase, everything after "//", for the page's protocol-relative
  // canonical link.
  host = host.substr(host.find("//") + 2);
  std::string page = "<!DOCTYPE html><html><head><title>Writer One | FanFiction</title>\n<script>\n";
  // 200 lines of script ahead of the rows, holding strings that look like the markup the parser
  // looks for.
  for (int i = 0; i < 200; ++i) page += "var xtoggle = function(a) { return a < 3 ? '<div class=zlist>' : \"</div>\"; };\n";
  page += "</script><link rel=\"canonical\" href=\"//" + host + "/u/" + std::to_string(kAuthorId) +
          "/Writer-One\"></head><body><div id=content_wrapper><div id='st_inside'>\n";
  for (int i = 0; i < kAuthorRows; ++i) page += AuthorRow(100000 + static_cast<unsigned long>(i));
  return page + "</div><div id=p_footer class=maxwidth></div></body></html>";
}

void BM_FFNAuthorPage(benchmark::State& state) {
  wxInitializer init;
  const std::string bytes = AuthorPage();
  const wxString page = wxString::FromUTF8(bytes.data(), bytes.size());
  for (auto _ : state) {
    vxAuthorStories stories(page, std::make_unique<vxAuthorInfo>(kAuthorId, "Writer One"));
    // Parsing happens in the constructor. The benchmark skips unless the page loaded with all 500
    // rows.
    if (!stories.IsLoaded() || stories.GetCount() != kAuthorRows) state.SkipWithError(stories.GetError().utf8_str());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FFNAuthorPage)->Unit(benchmark::kMillisecond);

// A listing page of Naruto holding `stories` entries with ids from `first`
// down, made from the fixture page's readable rows.
std::string ListingPage(unsigned long first, int stories) {
  const FFNListingParts parts = CutFFNListing();
  std::string entries;
  for (int i = 0; i < stories && !parts.rows.empty(); ++i) {
    std::string row = parts.rows[static_cast<size_t>(i) % parts.rows.size()];
    const std::string id = std::to_string(first - static_cast<unsigned long>(i));
    // Replaces the four characters after "/s/" at each match. With first = 900000, row i = 1 gets
    // id 899999, so "/s/1003/" becomes "/s/899999/".
    for (size_t p = row.find("/s/100"); p != std::string::npos; p = row.find("/s/100", p + 1)) row.replace(p + 3, 4, id);
    entries += row;
  }
  return parts.head + entries + parts.tail;
}

void BM_FFNMergeNewStories(benchmark::State& state) {
  wxInitializer init;
  // Saved ids run from 900000 down to 880001 and new ids from 990000 down to 985001, so every new
  // story is newer than every saved one and no id repeats.
  const std::string savedbytes = ListingPage(900000, 20000);
  const std::string newbytes = ListingPage(990000, 5000);
  const wxString savedpage = wxString::FromUTF8(savedbytes.data(), savedbytes.size());
  const wxString newpage = wxString::FromUTF8(newbytes.data(), newbytes.size());
  vxFFNSCategory category("anime", "<a href=\"/anime/Naruto/\" title=\"Naruto\">Naruto</a> <span class='gray'>(1,234)</span>");
  PageSink sink;
  vxFFNSearch search;
  PrepareBenchSearch(search, sink, {}, {});
  vxFicLimit limit(wxDateTime(1, wxDateTime::Jan, 2000), 0);
  limit.ChangeLimit(0, true);
  // Made and freed outside the timed part: only the merge counts.
  std::unique_ptr<vxFFN_UpdateBundle> bundle;
  std::unique_ptr<vxFFNResColl> saved;
  for (auto _ : state) {
    // Everything paused here is setup: the last round's bundle is freed, then both collections are
    // parsed and a new bundle is built.
    state.PauseTiming();
    // The old bundle is freed before saved is replaced, because it borrowed the old saved
    // collection.
    bundle.reset();
    saved = std::make_unique<vxFFNResColl>(&search);
    auto found = std::make_unique<vxFFN_NewResCollection>(&search);
    wxString error;
    if (!saved->CreateItemCollection(savedpage, &category, error) ||
        !found->MakeItemCollection(newpage, &category, &limit, error))
      state.SkipWithError(error.utf8_str());
    // The list pointer is taken before found is moved into the bundle, since found is empty after
    // the move.
    vxFFN_NewItemCollection* list = found->GetCurrPointerT();
    bundle = std::make_unique<vxFFN_UpdateBundle>();
    bundle->Borrow(&search, saved.get(), wxDateTime(1, wxDateTime::Jan, 2000));
    bundle->SetNewData(std::move(found));
    sink.Drain();
    state.ResumeTiming();

    vxMergeNewList(*bundle, *list, 0);
    // 20,000 saved + 5,000 new = 25,000, so any other count means stories were dropped.
    if (saved->CollectionAt(0)->GetCount() != 25000) state.SkipWithError("the merge lost stories");
  }
  // The bundle is freed before saved, which is declared after it and so would otherwise be
  // destroyed first while the bundle still borrows it.
  bundle.reset();
  state.SetItemsProcessed(state.iterations() * 5000);
}
// Five rounds only, each rebuilding 25,000 stories while timing is paused.
BENCHMARK(BM_FFNMergeNewStories)->Unit(benchmark::kMicrosecond)->Iterations(5);

}  // namespace
