// The AO3 work pages the archive served in 2026, kept beside the project
// in ../shared/realpages, read as they always have: the work's record, the
// part's place, and its text with the notes (by length and hash, so that
// no story text stands in the project). The pages are not part of the
// project: without them the test is skipped.
#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/utils.h"
#include "fics/ficpartao3.h"
#include "sites/ao3/ao3ficextract.h"
#include "support/tempdir.h"

namespace {

wxString RealPagesDir() { return wxString(VORLIX_FIXTURES_DIR) + "/../../../shared/realpages/ao3-2026"; }

uint64_t Hash(const wxString& text) {
  uint64_t hash = 1469598103934665603ull;
  for (const unsigned char c : text.ToStdString(wxConvUTF8)) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

struct RealPage {
  const char* file;
  bool first;             // read as the work's first page, else as a chapter page
  const char* error;      // null: the page reads
  unsigned long index, parts;
  const char* name;       // the part's name
  const char* title;      // first pages: the work's record
  const char* author;
  unsigned long fic_id;
  bool completed;
  size_t length;          // the part's text
  uint64_t hash;
};

const RealPage kPages[] = {
    {"ao3js_works_17793689_index.html", true, nullptr, 1, 14, "The Guild", "Nobody Expects the Dragon Age Inquisition",
     "enigmalea", 17793689, false, 20159, 10117998975833872465ull},
    {"ao3js_works_17793689_chapters_41980418.html", false, nullptr, 1, 14, "The Guild", nullptr, nullptr, 0, false,
     20159, 10117998975833872465ull},
    {"ao3js_works_3738184_index.html", true, nullptr, 1, 1, "", "everything", "orphan_account", 3738184, true, 188,
     12010196529157822152ull},
    {"ao3js_works_168768_index.html", true, nullptr, 1, 1, "", "", "Anonymous", 168768, true, 2599,
     273777580451663032ull},
    {"ao3js_works_15461226_index.html", true, "The work is open to logged-in users of the Archive only!", 0, 0, "",
     nullptr, nullptr, 0, false, 0, 0},
};

class AO3RealPages : public vxtest::TempDirTest {};

TEST_F(AO3RealPages, ReadAsTheyAlwaysHave) {
  if (!wxFileName::DirExists(RealPagesDir())) GTEST_SKIP() << "no real pages at " << RealPagesDir();
  for (const RealPage& real : kPages) {
    SCOPED_TRACE(real.file);
    wxString page;
    ASSERT_TRUE(FromFile(page, RealPagesDir() + "/" + real.file));
    std::unique_ptr<vxFicPart_AO3> part;
    std::unique_ptr<vxFicExtract_AO3> work;
    if (real.first) {
      part = std::make_unique<vxFicPart_AO3>();
      work = part->FirstFromString(page);
    } else {
      part = std::make_unique<vxFicPart_AO3>(page);
    }
    if (real.error) {
      EXPECT_FALSE(part->IsValid());
      EXPECT_EQ(part->GetErr(), real.error);
      continue;
    }
    ASSERT_TRUE(part->IsValid()) << part->GetErr();
    EXPECT_EQ(part->GetIndex(), real.index);
    EXPECT_EQ(part->GetPartCount(), real.parts);
    EXPECT_EQ(part->GetName(), wxString::FromUTF8(real.name));
    EXPECT_TRUE(part->GetUnreadNotes().empty());
    EXPECT_EQ(part->GetText().ToStdString(wxConvUTF8).size(), real.length);
    EXPECT_EQ(Hash(part->GetText()), real.hash) << part->GetText();
    if (!real.first) continue;
    ASSERT_TRUE(work);
    if (*real.title) {
      EXPECT_EQ(work->fic_title, wxString::FromUTF8(real.title));
    }
    EXPECT_EQ(work->author_name, wxString::FromUTF8(real.author));
    EXPECT_EQ(work->fic_id, real.fic_id);
    EXPECT_EQ(work->part_count, real.parts);
    EXPECT_EQ(work->completed, real.completed);
  }
}

}  // namespace
