// Splitting a fic into files, the files' names and labels, and what one
// file holds when written through a tiny skeleton.
#include <gtest/gtest.h>
#include <wx/filename.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "core/skeleton.h"
#include "core/skelparser.h"
#include "fics/fanfic.h"
#include "fics/ficoutput.h"
#include "fics/ficpart.h"
#include "fics_testsupport.h"
#include "sites/ffn/ffnficextract.h"
#include "support/tempdir.h"

using namespace fictest;

namespace {
using Ranges = std::vector<std::pair<unsigned long, unsigned long>>;

Ranges Split(const std::vector<size_t>& kb, unsigned long guide, size_t chars_per_kb = 1024) {
  vxFanficSplitter splitter(guide);
  for (size_t k : kb) splitter.AddParts(wxString('x', k * chars_per_kb));
  Ranges out;
  const unsigned long files = splitter.CalculateSplit();
  for (unsigned long f = 1; f <= files; ++f) out.push_back({splitter.GetFileIndex(f, true), splitter.GetFileIndex(f, false)});
  return out;
}

vxSkeletonFicPart TinySkeleton() {
  vxSkeletonFicPart s;
  s.main_header = "<h1><<#FIC_TITLE#>></h1>[<<#OFILE_NAVBAR#>>][<<#PARTS_NAVBAR#>>]<<#TEXT_FORM#>>";
  s.item = "<h2><<#FICPART_LABEL#>>:<<#FICPART_NAME#>></h2><<#FICPART_TEXT#>>";
  s.item_separator = "<hr id=<<#FICPART_INDEX#>>>";
  s.main_footer = "<footer><<#OFILE_LABEL#>></footer>";
  s.group_link = "<a href=\"<<#OFILE_FILENAME#>>\"><<#OFILE_LABEL#>></a>";
  s.group_link_separator = " | ";
  s.part_link = "<<#FICPART_INDEX#>>";
  s.part_link_separator = ",";
  return s;
}

// A fic of n parts whose files are named after the title of its first
// page, as a download with the default base does.
std::unique_ptr<vxFanfic> TitledFFNFic(unsigned parts, const wxString& title, const std::string& folder) {
  auto fic = std::make_unique<vxFanfic>(vxft_FFN);
  fic->SetTitleBase(true);
  EXPECT_TRUE(fic->SetFileBase("GenericFileName", folder, 3));
  wxString first = FFNChapter(1, parts);
  EXPECT_EQ(first.Replace("<b class='xcontrast_txt'>Night Watch &amp; Co</b>", "<b class='xcontrast_txt'>" + title + "</b>"),
            1u);
  EXPECT_TRUE(fic->DoPageOne(first)) << fic->LastPageError();
  for (unsigned i = 2; i <= parts; ++i) EXPECT_TRUE(fic->AddPage(FFNChapter(i, parts))) << fic->LastPageError();
  return fic;
}

std::unique_ptr<vxFanfic> FFNFic(unsigned parts, const wxString& title = "Night Watch") {
  auto first = std::make_unique<vxFanfic>(vxft_FFN);
  vxFicExtract* extract = first->DoPageOne(FFNChapter(1, parts));
  EXPECT_TRUE(extract) << first->LastPageError();
  if (extract) extract->fic_title = title;
  for (unsigned i = 2; i <= parts; ++i) EXPECT_TRUE(first->AddPage(FFNChapter(i, parts))) << first->LastPageError();
  return first;
}
}  // namespace

TEST(FicSplit, Table) {
  EXPECT_EQ(Split({10, 10, 10, 10, 10, 10}, 25), (Ranges{{1, 3}, {4, 5}, {6, 6}}));
  EXPECT_EQ(Split(std::vector<size_t>(20, 1), 100), (Ranges{{1, 11}, {12, 20}}));
  EXPECT_EQ(Split({50}, 1), (Ranges{{1, 1}}));
  EXPECT_EQ(Split({1, 1}, 1000), (Ranges{{1, 2}}));
  // All parts empty: no file at all.
  EXPECT_EQ(Split({0, 0, 0}, 10), Ranges{});
  EXPECT_EQ(Split({}, 10), Ranges{});
  // Never more files than parts: the greedy pass stops when parts run out.
  const Ranges big = Split({100, 1, 1}, 1);
  EXPECT_LE(big.size(), 3u);
  EXPECT_EQ(big.back().second, 3u);
}

TEST(FicSplit, NamesAndLabels) {
  struct Case {
    unsigned long count, n;
    const char* name;
  };
  for (const Case& c : {Case{1, 1, "base.html"}, Case{9, 9, "base_9.html"}, Case{10, 1, "base_01.html"},
                        Case{10, 10, "base_10.html"}, Case{12, 7, "base_07.html"}, Case{100, 1, "base_001.html"},
                        Case{100, 100, "base_100.html"}}) {
    vxFD_OutStuff out(nullptr, nullptr);
    ASSERT_TRUE(out.SetNameInfo("base", "", c.count));
    wxString name;
    ASSERT_TRUE(out.GetFilename(name, c.n));
    EXPECT_EQ(name, c.name);
    EXPECT_FALSE(out.GetFilename(name, c.count + 1));
  }
  vxFD_OutStuff none(nullptr, nullptr);
  EXPECT_FALSE(none.SetNameInfo("base", "", 0));
  EXPECT_FALSE(none.SetNameInfo("", "", 3));
}

TEST(FicSplit, SafeFileBases) {
  EXPECT_EQ(vxSafeFileBase("Night_Watch"), "Night_Watch");
  EXPECT_EQ(vxSafeFileBase("../../etc/passwd"), "____etc_passwd");
  EXPECT_EQ(vxSafeFileBase(".hidden"), "_hidden");
  EXPECT_EQ(vxSafeFileBase("a\\b"), "a_b");
  // A bare base keeps what stored files were named with.
  EXPECT_EQ(vxBareFileBase("M*A*S*H"), "M*A*S*H");
  // Capped in UTF-8 bytes at a character boundary; the bare form keeps any length.
  EXPECT_EQ(vxSafeFileBase(wxString('x', 500)).length(), 213u);
  EXPECT_EQ(vxSafeFileBase(wxString(L'\u6f22', 100)), wxString(L'\u6f22', 71));
  EXPECT_EQ(vxBareFileBase(wxString('x', 500)).length(), 500u);
  EXPECT_EQ(vxBareFileBase("../a"), "__a");
}

// A base made from a title, or typed, fits any stick an e-reader takes;
// a base already naming files on disk stays as it is.
TEST(FicSplit, NewFileBasesHoldNoCharacterAStickRefuses) {
  const struct {
    const char* text;
    const char* base;
  } cases[] = {
      {"Love <3 *sigh* |", "Love_3_sigh__"},
      {"A Tale: Part 1?", "A_Tale_Part_1_"},
      {"x<y>z", "x_y_z"},
      {"Star*Lord|Rocket", "Star_Lord_Rocket"},
      {"Quote\"d\\back/slash", "Quote_d_back_slash"},
      // Kept: nothing here troubles a stick or the links between the files.
      {"Night_Watch", "Night_Watch"},
      {"x-y+z=(1)[2]{3}~", "x-y+z=(1)[2]{3}~"},
      {"\u00c9t\u00e9 \u00e0 Paris", "\u00c9t\u00e9_\u00e0_Paris"},
  };
  for (const auto& c : cases) EXPECT_EQ(vxNewFileBase(wxString::FromUTF8(c.text)), wxString::FromUTF8(c.base)) << c.text;

  vxFanfic fic(vxft_FFN);
  ASSERT_TRUE(fic.SetFileBase("Love <3 *sigh* |", "out", 0));
  EXPECT_EQ(fic.GetFileBase(), "Love_3_sigh__");
  ASSERT_TRUE(fic.SetStoredFileBase("Love_<3_*sigh*_|", "out", 0));
  EXPECT_EQ(fic.GetFileBase(), "Love_<3_*sigh*_|");
}

class FicFiles : public vxtest::TempDirTest {};

TEST_F(FicFiles, OneFileWithASkeleton) {
  const vxSkeletonFicPart skeleton = TinySkeleton();
  std::unique_ptr<vxFanfic> fic = FFNFic(2);
  fic->SetSkeleton(&skeleton);
  ASSERT_TRUE(fic->SetFileBase("night", TempPath(), 500));
  ASSERT_TRUE(fic->StartResult()) << fic->GetError();
  ASSERT_EQ(fic->GetFilecount(), 1u);
  ASSERT_TRUE(fic->WriteFile(1)) << fic->GetError();
  fic->FinishAfter();
  const std::string text = vxtest::ReadFileBytes(TempPath() + "/night.html");
  const std::string block = fic->GetExtract()->MakeTextForm().ToStdString(wxConvUTF8);
  EXPECT_EQ(text, "<h1>Night Watch</h1>[][1,2]" + block + "\n" +
                      "<h2>Part1: Chapter 1</h2><p>Text of chapter 1 &amp; more.</p>\n\n" + "<hr id=1>\n" +
                      "<h2>Part2: Chapter 2</h2><p>Text of chapter 2 &amp; more.</p>\n\n" +
                      "<footer>Parts 1 to 2</footer>\n");
}

TEST_F(FicFiles, SeveralFilesAndTheirNavigation) {
  vxSkeletonFicPart skeleton = TinySkeleton();
  skeleton.item = wxString('x', 3000) + "<<#FICPART_INDEX#>>";
  std::unique_ptr<vxFanfic> fic = FFNFic(3);
  fic->SetSkeleton(&skeleton);
  ASSERT_TRUE(fic->SetFileBase("night", TempPath(), 3));
  ASSERT_TRUE(fic->StartResult()) << fic->GetError();
  ASSERT_EQ(fic->GetFilecount(), 3u);
  EXPECT_EQ(fic->PLabelMaker(2), "Part 2");
  for (unsigned long f = 1; f <= 3; ++f) ASSERT_TRUE(fic->WriteFile(f));
  const std::string second = vxtest::ReadFileBytes(TempPath() + "/night_2.html");
  EXPECT_EQ(second.find("[<a href=\"night_1.html\">Part 1</a> | <a href=\"night_2.html\">Part 2</a> | "
                        "<a href=\"night_3.html\">Part 3</a>][]"),
            size_t(20));
  EXPECT_NE(second.find("<footer>Part 2</footer>"), std::string::npos);
}

TEST_F(FicFiles, RefusalsAndFailedWrites) {
  const vxSkeletonFicPart skeleton = TinySkeleton();
  {
    // No extract at all.
    vxFanfic empty(vxft_FFN);
    empty.SetSkeleton(&skeleton);
    empty.SetFileBase("x", TempPath(), 10);
    EXPECT_FALSE(empty.StartResult());
  }
  {
    // A page short of the part count.
    std::unique_ptr<vxFanfic> fic = FFNFic(3);
    fic->SetSkeleton(&skeleton);
    fic->SetFileBase("x", TempPath(), 10);
    fic->GetExtract()->part_count = 4;
    EXPECT_FALSE(fic->StartResult());
  }
  {
    // Every rendered part empty.
    vxSkeletonFicPart blank = skeleton;
    blank.item.clear();
    std::unique_ptr<vxFanfic> fic = FFNFic(2);
    fic->SetSkeleton(&blank);
    fic->SetFileBase("x", TempPath(), 10);
    EXPECT_FALSE(fic->StartResult());
    EXPECT_EQ(fic->GetFilecount(), 0u);
  }
  {
    // A folder that does not exist: the write fails with the reason.
    std::unique_ptr<vxFanfic> fic = FFNFic(1);
    fic->SetSkeleton(&skeleton);
    fic->SetFileBase("x", TempPath() + "/missing", 10);
    ASSERT_TRUE(fic->StartResult());
    EXPECT_FALSE(fic->WriteFile(1));
    EXPECT_TRUE(fic->GetError().Contains("missing")) << fic->GetError();
  }
  // A title that tries to leave the folder names a file inside it.
  std::unique_ptr<vxFanfic> fic = FFNFic(1);
  ASSERT_TRUE(fic->SetFic(fic->GetExtract()->Clone(), true));
  EXPECT_EQ(fic->GetFileBase(), "Night_Watch");
  auto hostile = std::make_unique<vxFicExtract_FFN>();
  hostile->fic_title = "../../.secret";
  ASSERT_TRUE(fic->SetFic(std::move(hostile), true));
  EXPECT_EQ(fic->GetFileBase().Find('/'), wxNOT_FOUND);
  EXPECT_FALSE(fic->GetFileBase().StartsWith("."));
}

// A typed base loses what a title-derived one loses: '"', '#', '?', '%'
// and '&' would break the links between the files of a fic.
TEST_F(FicFiles, ATypedBaseLosesWhatATitleBaseLoses) {
  for (const wxString typed : {"Q&A #1?", "100% \"True\"", "a/b:c"}) {
    SCOPED_TRACE(typed.utf8_string());
    vxFanfic fic(vxft_FFN);
    ASSERT_TRUE(fic.SetFileBase(typed, TempPath(), 10));
    auto titled = std::make_unique<vxFicExtract_FFN>();
    titled->fic_title = typed;
    vxFanfic fromtitle(std::move(titled));
    EXPECT_EQ(fic.GetFileBase(), fromtitle.GetFileBase());
    for (const char bad : {'"', '#', '?', '%', '&', '/'}) EXPECT_EQ(fic.GetFileBase().Find(bad), wxNOT_FOUND);
  }
}

// Titles that fill the cap in any script leave room for the numbered
// endings and the safe write's temporary name.
TEST_F(FicFiles, LongTitlesInAnyScriptAreWritten) {
  vxSkeletonFicPart skeleton = TinySkeleton();
  skeleton.item = wxString('x', 3000) + "<<#FICPART_INDEX#>>";
  const struct {
    const char* what;
    wxString title;
  } cases[] = {
      {"CJK", wxString(L'\u6f22', 80)},
      {"Cyrillic", wxString(L'\u0416', 118)},
      {"accented Latin", wxString(L'\u00e9', 118)},
      {"emoji", wxString(wxUniChar(0x1F600), 70)},
      {"mixed", wxString('a', 212) + wxString(L'\u00e9', 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = TempPath() + "/" + c.what;
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::unique_ptr<vxFanfic> fic = TitledFFNFic(12, c.title, folder);
    fic->SetSkeleton(&skeleton);
    const wxString base = fic->GetFileBase();
    EXPECT_TRUE(c.title.StartsWith(base));
    EXPECT_LE(base.utf8_str().length(), 213u);
    EXPECT_GT(base.utf8_str().length(), 209u);
    ASSERT_TRUE(fic->StartResult()) << fic->GetError();
    ASSERT_EQ(fic->GetFilecount(), 12u);
    for (unsigned long f = 1; f <= 12; ++f) {
      ASSERT_TRUE(fic->WriteFile(f)) << fic->GetError();
      const wxString path = fic->GetFilePath(f);
      EXPECT_TRUE(wxFileName::FileExists(path)) << path;
      EXPECT_LT(wxFileName(path).GetFullName().utf8_str().length(), 255u);
    }
    fic->FinishAfter();
  }
}

// A first page with an empty title keeps the base the fic had; a fic with
// no base before gets one from its id.
TEST_F(FicFiles, EmptyTitleKeepsTheBase) {
  const vxSkeletonFicPart skeleton = TinySkeleton();
  vxFanfic fic(vxft_FIM);
  fic.SetSkeleton(&skeleton);
  fic.SetTitleBase(true);
  ASSERT_TRUE(fic.SetFileBase("GenericFileName", TempPath(), 500));
  wxString index = FIMIndex();
  ASSERT_EQ(index.Replace(">Whole Story</a>", "></a>"), 1u);
  ASSERT_TRUE(fic.DoIndexPage(index));
  EXPECT_EQ(fic.GetExtract()->fic_title, "");
  for (unsigned i = 1; i <= 2; ++i) ASSERT_TRUE(fic.AddPage(FIMChapter(i, 2))) << fic.LastPageError();
  EXPECT_EQ(fic.GetFileBase(), "GenericFileName");
  EXPECT_EQ(fic.GetExtract()->fname_core, "GenericFileName");
  ASSERT_TRUE(fic.StartResult()) << fic.GetError();
  ASSERT_TRUE(fic.WriteFile(1)) << fic.GetError();
  EXPECT_TRUE(wxFileName::FileExists(TempPath() + "/GenericFileName.html"));

  auto blank = std::make_unique<vxFicExtract_FFN>();
  blank->fic_id = 4321;
  vxFanfic unnamed(std::move(blank));
  EXPECT_EQ(unnamed.GetFileBase(), "FFN_4321");
  EXPECT_EQ(unnamed.GetExtract()->fname_core, "FFN_4321");
}

TEST_F(FicFiles, AnotherFicsFileIsNeverOverwritten) {
  const vxSkeletonFicPart skeleton = TinySkeleton();
  std::unique_ptr<vxFanfic> fic = FFNFic(1);
  fic->SetSkeleton(&skeleton);
  fic->SetFileBase("shared", TempPath(), 10);
  ASSERT_TRUE(fic->StartResult());
  ASSERT_TRUE(fic->WriteFile(1));
  fic->FinishAfter();
  // The same fic again overwrites its own file.
  ASSERT_TRUE(fic->StartResult()) << fic->GetError();
  fic->FinishAfter();
  // Another fic under the same name stops before writing.
  std::unique_ptr<vxFanfic> other = FFNFic(1);
  other->GetExtract()->fic_id = 999;
  other->SetSkeleton(&skeleton);
  other->SetFileBase("shared", TempPath(), 10);
  EXPECT_FALSE(other->StartResult());
  EXPECT_TRUE(other->GetError().Contains("another fic")) << other->GetError();
}
