// Fic download parsing and output: a 300 KB chapter page of each of the
// five fic sites, each beside a plain memmem scan of the same bytes for the
// markers its parser seeks, a one-chapter AO3 work of deeply nested blocks,
// AO3 chapters of one marker its walks know repeated to 64 KB, 256 KB and
// 1 MB, AO3 chapter texts of block openings or stray closes of those
// sizes, and rendering a 200-part fic through the fic skeleton, splitting
// it and writing its files.
#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "core/skeleton.h"
#include "fics/fanfic.h"
#include "fics/fichosts.h"
#include "fics/ficpart.h"
#include "fics/ficpartao3.h"
#include "fics/ficpartsites.h"
#include "ficpages.h"
#include "markerscan.h"

namespace {

constexpr size_t kPageBytes = 300 * 1024;

std::string Body(const std::string& page) { return ChapterText(kPageBytes > page.size() ? kPageBytes - page.size() : 0); }

std::string FFNPage() { return FFNChapterPage(kPageBytes); }

std::string AO3Page() {
  std::string nav = "<select id=\"selected_id\" name=\"selected_id\">";
  for (int i = 1; i <= 40; ++i)
    nav += "<option " + std::string(i == 2 ? "selected=\"selected\" " : "") + "value=\"" + std::to_string(50 + i) + "\">" +
           std::to_string(i) + ". Chapter</option>";
  nav += "</select>";
  const auto body = [](const std::string& text) {
    return "<h3 class=\"landmark heading\" id=\"work\">Chapter Text</h3>\n" + text + "</div><!--/main-->";
  };
  std::map<std::string, std::string> blanks = {{"NAV", nav}, {"SHARE", ""}, {"STATUS", ""}, {"PREFACE", ""},
                                               {"BODY", body("")}, {"ENDNOTES", ""}};
  const std::string shell = Fill("ao3_work.html", blanks);
  blanks["BODY"] = body(Body(shell));
  return Fill("ao3_work.html", blanks);
}

std::string FIMPage() {
  std::string nav = "<div class=\"button-group chapter-nav\"><ul class=\"chapters\">";
  for (int i = 1; i <= 40; ++i)
    nav += "<li class=\"" + std::string(i == 2 ? "selected" : "") + "\"><a href=\"/story/1042/" + std::to_string(i) +
           "/x/y\">" + std::to_string(i) + "</a></li>";
  nav += "</ul></div>";
  std::string page = Fill("fim_chapter.html", {{"INDEX", "2"}, {"NAV", nav}});
  const std::string marker = "<div class=\"bbcode\">";
  page.insert(page.find(marker) + marker.size(), Body(page));
  return page;
}

std::string HPFPage() {
  std::string form = "<form style=\"margin:0\" enctype=\"multipart/form-data\" method=\"post\" action=\"\"><select>";
  for (int i = 1; i <= 40; ++i)
    form += "<option value=\"?chapterid=" + std::to_string(50 + i) + "\"" + (i == 2 ? " selected" : "") + ">" +
            std::to_string(i) + ". Chapter</option>";
  form += "</select></form>";
  const std::string shell = Fill("hpf_chapter.html", {{"FORM", form}, {"TEXT", ""}});
  std::string text;
  while (text.size() + shell.size() < kPageBytes) text += "The lanterns were lit one by one.&nbsp;<br />\n<br />\n";
  return Fill("hpf_chapter.html", {{"FORM", form}, {"TEXT", text}});
}

std::string MMOPage() {
  std::string form = "<form method=\"get\" action=\"/fanfic/view_ch.php\"><select name=\"cid\">";
  for (int i = 1; i <= 40; ++i) form += "<option value=\"" + std::to_string(50 + i) + "\">Chapter</option>";
  form += "</select></form>";
  const std::string base = ficsite::MMOBase().ToStdString();
  std::string page = Fill("mmo_chapter.html", {{"MMOBASE", base}, {"CID", "52"}, {"FORM", form}});
  const std::string marker = "<div id=\"fanfic-text\">";
  page.insert(page.find(marker) + marker.size(), Body(page));
  return page;
}

template <class Part>
void ParseChapter(benchmark::State& state, const std::string& bytes) {
  wxInitializer init;
  const wxString page = wxString::FromUTF8(bytes.data(), bytes.size());
  for (auto _ : state) {
    Part part(page);
    if (!part.IsValid()) state.SkipWithError(part.GetErr().utf8_str());
    benchmark::DoNotOptimize(part.GetText().length());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_FicChapterFFN(benchmark::State& state) { ParseChapter<vxFicPart_FFN>(state, FFNPage()); }
void BM_FicChapterAO3(benchmark::State& state) { ParseChapter<vxFicPart_AO3>(state, AO3Page()); }
void BM_FicChapterFIM(benchmark::State& state) { ParseChapter<vxFicPart_FIM>(state, FIMPage()); }
void BM_FicChapterHPF(benchmark::State& state) { ParseChapter<vxFicPart_HPF>(state, HPFPage()); }
void BM_FicChapterMMO(benchmark::State& state) { ParseChapter<vxFicPart_MMO>(state, MMOPage()); }
BENCHMARK(BM_FicChapterFFN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FicChapterAO3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FicChapterFIM)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FicChapterHPF)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FicChapterMMO)->Unit(benchmark::kMicrosecond);

// A one-chapter AO3 work without its text's end markers, the text 20,000
// divs deep: its end is the close of the block the heading stands in.
void BM_FicWorkNestedDivsAO3(benchmark::State& state) {
  constexpr int kDepth = 20000;
  std::string body = "<h3 class=\"landmark heading\" id=\"work\">Work Text:</h3>\n";
  for (int i = 0; i < kDepth; ++i) body += "<div>";
  body += "<p>The lamps were lit.</p>";
  for (int i = 0; i < kDepth; ++i) body += "</div>";
  ParseChapter<vxFicPart_AO3>(state, Fill("ao3_work.html", {{"NAV", ""}, {"SHARE", ""}, {"STATUS", ""}, {"PREFACE", ""},
                                                            {"BODY", body}, {"ENDNOTES", ""}}));
}
BENCHMARK(BM_FicWorkNestedDivsAO3)->Unit(benchmark::kMillisecond);

// A chapter page whose text is one marker the AO3 reader's walks know,
// repeated to 64 KB, 256 KB and 1 MB: blocks and quotes that close and
// open stray, comments that never end, rows, links, forms, notes headings
// and whole notes, notes modules whole, left open or with a quote left
// open, blocks only the page holds, and quotes left open or closed stray
// beside them or leaving their block before one of a module's class, with
// and without a blank between them. Each quadrupling costs about four
// times as much: no walk goes back over what it has read.
const char* const kWalkMarkers[] = {
    "<div>",
    "</div>",
    "<div",
    "<blockquote>",
    "</blockquote>",
    "<!--",
    "<!--/main-->",
    "<li id=\"work_",
    "href=\"",
    "action=\"",
    "<input ",
    "<form ",
    "<h3 class=\"heading\">Notes:</h3>",
    "<h3 class=\"heading\">Notes:</h3><blockquote class=\"userstuff\">x</blockquote>",
    "<div class=\"notes module\">",
    "<div class=\"notes module\"><blockquote class=\"userstuff\">",
    "<div class=\"notes module\"><h3 class=\"heading\">Notes:</h3><blockquote class=\"userstuff\">x</blockquote></div>",
    "<div class=\"notes module\"><blockquote class=\"userstuff\">x</div></blockquote></div>",
    "<div id=\"x\">",
    "<blockquote><!---->",
    "</blockquote><div id=\"x\"><blockquote>",
    "<div class=\"notes module\"><blockquote class=\"userstuff\"><div id=\"x\">",
    "<blockquote></div><div class=\"summary module\">"};

std::string RepeatedMarkerPage(size_t bytes, const std::string& marker) {
  std::string text;
  while (text.size() < bytes) text += marker;
  const std::string body = "<div class=\"chapter\"><div class=\"userstuff module\" role=\"article\">\n"
                           "<h3 class=\"landmark heading\" id=\"work\">Chapter Text</h3>\n" +
                           text + "\n</div><!--/main-->\n</div>";
  std::string nav = "<select id=\"selected_id\" name=\"selected_id\"><option selected=\"selected\" value=\"51\">1. "
                    "One</option><option value=\"52\">2. Two</option></select>";
  return Fill("ao3_work.html",
              {{"NAV", nav}, {"SHARE", ""}, {"STATUS", ""}, {"PREFACE", text}, {"BODY", body}, {"ENDNOTES", text}});
}

void BM_FicChapterAO3RepeatedMarkers(benchmark::State& state) {
  wxInitializer init;
  const size_t bytes = static_cast<size_t>(state.range(0)) * 1024;
  const std::string marker = kWalkMarkers[state.range(1)] + std::string(state.range(2) ? " x " : "");
  const std::string page_bytes = RepeatedMarkerPage(bytes, marker);
  const wxString page = wxString::FromUTF8(page_bytes.data(), page_bytes.size());
  for (auto _ : state) {
    vxFicPart_AO3 part(page);
    benchmark::DoNotOptimize(part.GetText().length());
  }
  state.SetLabel(marker);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page_bytes.size()));
}
BENCHMARK(BM_FicChapterAO3RepeatedMarkers)
    ->ArgsProduct({{64, 256, 1024}, benchmark::CreateDenseRange(0, static_cast<int>(std::size(kWalkMarkers)) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A chapter whose text is 64 KB, 256 KB or 1 MB of block openings, of
// stray block closes, or of stray closes each followed by a block of a
// class the page also uses, its end notes after it, with and without the
// page's end marker of the text: the text is read to the page's own end
// and its blocks balanced, or, a class word confirming no end, refused.
// Each quadrupling costs about four times as much.
const struct {
  const char* marker;
  bool reads_unmarked;  // read without the end marker
} kStrayBlocks[] = {{"<div>", true}, {"</div>", true}, {"</div><div class=\"group\">", false}};

void BM_FicChapterAO3StrayBlocks(benchmark::State& state) {
  wxInitializer init;
  const auto& stray = kStrayBlocks[state.range(1)];
  const std::string marker = stray.marker;
  std::string text;
  while (text.size() < static_cast<size_t>(state.range(0)) * 1024) text += marker;
  const std::string end = state.range(2) ? "<!--/main-->\n" : "";
  const std::string body =
      "<div class=\"chapter\" id=\"chapter-2\"><div class=\"userstuff module\" role=\"article\">\n"
      "<h3 class=\"landmark heading\" id=\"work\">Chapter Text</h3>\n<p>Begun.</p>" +
      text + "<p>Ended.</p>\n</div>\n" + end +
      "<div class=\"chapter preface group\"><div class=\"end notes module\" id=\"chapter_2_endnotes\">"
      "<h3 class=\"heading\">Notes:</h3><blockquote class=\"userstuff\"><p>Bye.</p></blockquote></div></div>\n</div>";
  const std::string nav = "<select id=\"selected_id\" name=\"selected_id\"><option value=\"51\">1. One</option>"
                          "<option selected=\"selected\" value=\"52\">2. Two</option></select>";
  const std::string bytes = Fill("ao3_work.html", {{"NAV", nav}, {"SHARE", ""}, {"STATUS", ""}, {"PREFACE", ""},
                                                   {"BODY", body}, {"ENDNOTES", ""}});
  const wxString page = wxString::FromUTF8(bytes.data(), bytes.size());
  for (auto _ : state) {
    vxFicPart_AO3 part(page);
    if (part.IsValid() != (state.range(2) != 0 || stray.reads_unmarked))
      state.SkipWithError(part.IsValid() ? "read without its end" : part.GetErr().utf8_str().data());
    benchmark::DoNotOptimize(part.GetText().length());
  }
  state.SetLabel(marker + (state.range(2) ? " <!--/main-->" : " no end marker"));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_FicChapterAO3StrayBlocks)
    ->ArgsProduct({{64, 256, 1024}, {0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

void BM_FicMarkerScanFFN(benchmark::State& state) {
  ScanMarkers(state, FFNPage(),
              {"<SELECT id=chap_select title=\"Chapter Navigation\"", "/select>", "option", "value=", ">",
               "id='storytextp'", " id='storytext'>", "</div>", "<FORM name=myselect", "<script>", "var storyid = ",
               "var chapter ="});
}
void BM_FicMarkerScanAO3(benchmark::State& state) {
  ScanMarkers(state, AO3Page(),
              {"<ul class=\"work navigation actions\" role=\"menu\">", "</ul>", "<select id=\"selected_id\"",
               "</select>", "<option", "value=", "</option>", "<div class=\"notes module\" role=\"complementary\">",
               "<h3 class=\"landmark heading\" id=\"work\">Chapter Text</h3>", "<!--/main-->",
               "<div id=\"work_endnotes\" class=\"end notes module\">"});
}
void BM_FicMarkerScanFIM(benchmark::State& state) {
  ScanMarkers(state, FIMPage(),
              {"<a id=\"chapter_title\"", "</a>", "<div class=\"button-group ", "<ul", "</ul>", "<li",
               "<a href=\"/story/", "<div id=\"chapter-body\"", "<div class=\"bbcode\">",
               "<div class=\"chapter_footer\">", "<ins ", "<div class=\"authors-note", "</div>", "<br /><br />"});
}
void BM_FicMarkerScanHPF(benchmark::State& state) {
  ScanMarkers(state, HPFPage(),
              {"Report Abuse</a>&nbsp;]", "<form style=\"margin:0\"", "</form>", "<option value=\"?chapterid=",
               "<center>", "<br>", " : ", "</center>", "<div id='fluidtext'>", "</div><br><hr>", "&nbsp;<br />",
               "<br />\n<br />\n<br />"});
}
void BM_FicMarkerScanMMO(benchmark::State& state) {
  ScanMarkers(state, MMOPage(),
              {"<link rel=\"canonical\" href=\"", "/", "\" />", "</header>", "<h1 id=\"post-title\">", "&#10095;",
               "</b> <font size=\"-1\">", "<div id=\"fanfic-text\">", "<div class=\"adWrap\">",
               "<form method=\"get\" action=\"/fanfic/view_ch.php\"", "</form>", "<option value=\""});
}
BENCHMARK(BM_FicMarkerScanFFN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FicMarkerScanAO3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FicMarkerScanFIM)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FicMarkerScanHPF)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FicMarkerScanMMO)->Unit(benchmark::kMicrosecond);

// A 200-part FFN fic of 5 KB chapters rendered, split by a 100 KB guide and
// written to a temporary folder.
void BM_FicRenderSplitWrite(benchmark::State& state) {
  wxInitializer init;
  char folder_template[] = "/tmp/vorlix_fics_bench_XXXXXX";
  const char* folder = mkdtemp(folder_template);
  if (!folder) {
    state.SkipWithError("no temporary folder");
    return;
  }
  vxSkeletonFicPart skeleton;
  skeleton.main_header = "<html><head><title><<#FIC_TITLE#>></title></head><body><<#OFILE_NAVBAR#>><<#PARTS_NAVBAR#>>";
  skeleton.item = "<h2><<#FICPART_LABEL#>>: <<#FICPART_NAME#>></h2>\n<<#FICPART_TEXT#>>";
  skeleton.item_separator = "<hr>";
  skeleton.main_footer = "<<#TEXT_FORM#>></body></html>";
  skeleton.group_link = "<a href=\"<<#OFILE_FILENAME#>>\"><<#OFILE_LABEL#>></a>";
  skeleton.group_link_separator = " | ";
  skeleton.part_link = "<<#FICPART_INDEX#>>";
  skeleton.part_link_separator = ", ";
  const unsigned parts = 200;
  std::string select = "<SELECT id=chap_select title=\"Chapter Navigation\">";
  for (unsigned i = 1; i <= parts; ++i)
    select += "<option value=" + std::to_string(i) + "@S" + std::to_string(i) + "@>" + std::to_string(i) + ". x";
  select += "</select>";
  const auto page = [&](unsigned chapter) {
    std::string sel = select;
    const std::string key = "@S" + std::to_string(chapter) + "@";
    sel.replace(sel.find(key), key.size(), " selected");
    std::map<std::string, std::string> blanks;
    blanks["CHAPTER"] = std::to_string(chapter);
    blanks["SELECT"] = sel;
    blanks["DATES"] = "Published: <span data-xutime='1'>x</span>";
    blanks["TEXT"] = ChapterText(5 * 1024);
    return wxString::FromUTF8(Fill("ffn_chapter.html", blanks));
  };
  vxFanfic fic(vxft_FFN);
  fic.SetSkeleton(&skeleton);
  fic.SetFileBase("bench", folder, 100);
  if (!fic.DoPageOne(page(1))) state.SkipWithError(fic.LastPageError().utf8_str());
  for (unsigned i = 2; i <= parts; ++i) fic.AddPage(page(i));
  for (auto _ : state) {
    if (!fic.StartResult()) state.SkipWithError(fic.GetError().utf8_str());
    for (unsigned long f = 1; f <= fic.GetFilecount(); ++f) fic.WriteFile(f);
    fic.FinishAfter();
  }
  std::string cleanup = std::string("rm -rf ") + folder;
  benchmark::DoNotOptimize(std::system(cleanup.c_str()));
}
BENCHMARK(BM_FicRenderSplitWrite)->Unit(benchmark::kMillisecond);

}  // namespace
