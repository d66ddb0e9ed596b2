// A catalogue of the size the site's is, with the texts a file can hold:
// read and written again byte for byte, and every entry found again by its
// name, its second label and its finder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/utils.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffnhost.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace {

class FFNCatScale : public vxtest::TempDirTest {};

const char* const kWords[] = {"anime", "book", "cartoon", "comic", "game", "misc", "movie", "play", "tv"};

// A section's name as the site shows it.
std::string Shown(int s) { return section_names2[s].utf8_string(); }

// Labels of every kind the entries meet: plain, non-ASCII, escaped
// characters, and long enough that their length takes two bytes.
std::string Label(int n) {
  switch (n % 5) {
    case 0:
      return "Title " + std::to_string(n);
    case 1:
      return "Pok\xC3\xA9mon \xE2\x80\x94 " + std::to_string(n);
    case 2:
      return "Say \\;Hi\\; \\#" + std::to_string(n);
    case 3:
      return std::string(150, 'L') + std::to_string(n);
    default:
      return "\xE6\x97\xA5\xE6\x9C\xAC " + std::to_string(n);
  }
}

void Entry(std::string& out, unsigned long id, const std::string& name, const std::string& description,
           const std::string& url, int kind, const std::string& label1, const std::string& section,
           const std::string& label2 = "", unsigned long id2 = 0) {
  out += "###FFNSCategory;" + std::to_string(id) + ";true\n" + name + ";" + description + "\n" + url + "\n" +
         std::to_string(kind) + ";" + label1 + ";" + std::to_string(id * 7 % 100000) + "\n" + section + "\n";
  if (kind == 2) out += label2 + ";" + std::to_string(id2) + "\n";
  out += "###\n";
}

// A whole catalogue file: most names are the site's, some carry a " [n]"
// suffix or are the file's own; most URLs start with the site's address,
// some do not; a few entries have a description or a section name of
// their own.
std::string CatalogueFile(int cats, int holders, int pairs) {
  const std::string base = ffnsite::FFNBase().utf8_string();
  std::string out = "###FFN_CatHolder;0;true\nBaseObj Default Name;\n";
  for (int s = 0; s < 9; ++s) {
    out += std::string("###FFNCatCollection;0;true\nSection ") + kWords[s] + ";\n" + std::to_string(cats) + "\n0\n";
    for (int c = 0; c < cats; ++c) {
      const std::string label = Label(c);
      const std::string name = c % 97 == 3 ? label + " [1]" : c % 89 == 5 ? "" : label;
      const std::string url = (c % 13 == 0 ? "http://elsewhere.example" : base) + "/" + kWords[s] + "/C" +
                              std::to_string(c) + "/";
      Entry(out, 0, name, c % 11 == 0 ? "about " + std::to_string(c) : "", url, 0, label,
            c % 17 == 0 ? "Own Section" : Shown(s));
    }
    out += "###\n";
  }
  for (int s = 0; s < 9; ++s) {
    out += std::string("###FFNCatCollection;0;true\nCrossovers ") + kWords[s] + ";\n" + std::to_string(holders) +
           "\n1\n";
    for (int h = 0; h < holders; ++h)
      Entry(out, 10000 + s * 1000 + h, "Holder " + Label(h), "", base + "/crossovers/H" + std::to_string(h) + "/", 1,
            "Holder " + Label(h), Shown(s));
    out += "###\n";
  }
  for (int s = 0; s < 9; ++s) {
    out += std::to_string(holders) + "\n";
    for (int h = 0; h < holders; ++h) {
      const unsigned long id = 10000 + s * 1000 + h;
      out += "###FFNCatCollection;0;true\nHolder " + Label(h) + " Crossovers;\n" + std::to_string(pairs) + "\n2\n";
      for (int p = 0; p < pairs; ++p) {
        const std::string first = "Holder " + Label(h), other = "Other " + Label(p);
        const std::string name = first + " and " + other + " Crossovers" + (p % 23 == 7 ? " [2]" : "");
        Entry(out, id, name, "", base + "/H_and_O_Crossovers/" + std::to_string(id) + "/" + std::to_string(p + 1) + "/",
              2, first, Shown(s), other, p + 1);
      }
      out += "###\n";
    }
  }
  return out + "###\n";
}

}  // namespace

TEST_F(FFNCatScale, LargeCatalogueReadsAndWritesByteForByteAndFindsEveryEntry) {
  // 9 * 400 categories, 9 * 40 holders with 25 pairs each: 13,320 entries.
  const std::string text = CatalogueFile(400, 40, 25);
  ASSERT_TRUE(vxtest::WriteFileBytes("ffnscat.dat", text));
  vxFFN_CatHolder holder;
  wxString error;
  ASSERT_TRUE(vxtest::ReadRecord(holder, "ffnscat.dat", &error)) << error;
  ASSERT_TRUE(holder.CrossIsComplete());
  ASSERT_TRUE(vxtest::WriteRecord(holder, "again.dat"));
  const std::string again = vxtest::ReadFileBytes("again.dat");
  const size_t differs = std::mismatch(text.begin(), text.end(), again.begin(), again.end()).first - text.begin();
  EXPECT_EQ(again.size(), text.size());
  EXPECT_EQ(again.substr(differs > 200 ? differs - 200 : 0, 400), text.substr(differs > 200 ? differs - 200 : 0, 400));

  // Texts as the file has them.
  const vxFFNCatCollection* anime = holder.GetSection(0);
  EXPECT_EQ(anime->ItemAtIndex(1)->GetName(), wxString::FromUTF8("Pok\xC3\xA9mon \xE2\x80\x94 1"));
  EXPECT_EQ(anime->ItemAtIndex(2)->GetCatPart(true), "Say ;Hi; #2");
  EXPECT_EQ(anime->ItemAtIndex(3)->GetName(), wxString(std::string(150, 'L') + "3 [1]"));
  EXPECT_EQ(anime->ItemAtIndex(94)->GetName(), "");
  EXPECT_EQ(anime->ItemAtIndex(11)->GetDescription(), "about 11");
  EXPECT_EQ(anime->ItemAtIndex(13)->GetUrl(), "http://elsewhere.example/anime/C13/");
  EXPECT_EQ(anime->ItemAtIndex(14)->GetUrl(), ffnsite::FFNBase() + "/anime/C14/");
  EXPECT_EQ(anime->ItemAtIndex(17)->GetSectionName(), "Own Section");
  EXPECT_EQ(anime->ItemAtIndex(18)->GetSectionName(), "Anime/Manga");

  // Every entry is found again by what its users look it up by.
  for (unsigned s = 0; s < FFN_SECCOUNT; ++s) {
    const vxFFNCatCollection* section = holder.GetSection(s);
    for (unsigned i = 0; i < section->GetCount(); ++i) {
      const vxFFNSCategory* entry = section->ItemAtIndex(i);
      if (entry->GetName().empty()) continue;
      ASSERT_EQ(section->ItemByName(entry->GetName()), entry) << entry->GetName();
      if (entry->GetSectionName() == section_names2[s]) {
        ASSERT_EQ(holder.FindCatFromFinder(entry->MakeFinder()), entry) << entry->MakeFinder();
      }
    }
    for (unsigned h = 0; h < holder.GetCrossSection(s)->GetCount(); ++h) {
      const vxFFNCatCollection* list = holder.GetCrossList(s, h);
      for (unsigned p = 0; p < list->GetCount(); ++p) {
        const vxFFNSCategory* pair = list->ItemAtIndex(p);
        ASSERT_EQ(list->ItemByName(pair->GetName()), pair) << pair->GetName();
        ASSERT_EQ(list->ItemByName2(pair->GetCatPart(false)), pair);
        ASSERT_EQ(holder.FindCatFromFinder(pair->MakeFinder()), pair) << pair->MakeFinder();
      }
    }
  }
}

TEST_F(FFNCatScale, CopiesKeepEveryTextAndTheSiteName) {
  const std::string text = CatalogueFile(30, 3, 25);
  ASSERT_TRUE(vxtest::WriteFileBytes("ffnscat.dat", text));
  vxFFN_CatHolder holder;
  ASSERT_TRUE(vxtest::ReadRecord(holder, "ffnscat.dat"));
  for (const vxFFNCatCollection* coll : {holder.GetSection(2), holder.GetCrossList(4, 1)}) {
    std::unique_ptr<vxFFNCatCollection> copy(coll->MakeFullCopy());
    ASSERT_EQ(copy->GetCount(), coll->GetCount());
    for (unsigned i = 0; i < coll->GetCount(); ++i) {
      const vxFFNSCategory& a = *coll->ItemAtIndex(i);
      const vxFFNSCategory& b = *copy->ItemAtIndex(i);
      EXPECT_EQ(b.GetName(), a.GetName());
      EXPECT_EQ(b.GetUrl(), a.GetUrl());
      EXPECT_EQ(b.GetDescription(), a.GetDescription());
      EXPECT_EQ(b.GetSectionName(), a.GetSectionName());
      EXPECT_EQ(b.SiteName(), a.SiteName());
      EXPECT_EQ(b.MakeFinder(), a.MakeFinder());
      EXPECT_EQ(b.GetCCount(), a.GetCCount());
      EXPECT_EQ(b.GetSecondID(), a.GetSecondID());
    }
  }
}

// Entries read from the file live in the catalogue's own store: one that is
// renamed, one that is removed, and the whole catalogue read again into the
// same holder keep every text right (the sanitizer build sees any misuse).
TEST_F(FFNCatScale, EntriesKeptInTheCatalogueStoreChangeAndGoSafely) {
  ASSERT_TRUE(vxtest::WriteFileBytes("ffnscat.dat", CatalogueFile(30, 3, 25)));
  vxFFN_CatHolder holder;
  ASSERT_TRUE(vxtest::ReadRecord(holder, "ffnscat.dat"));
  vxFFNCatCollection* section = holder.GetSection(1);
  const wxString second_name = section->ItemAtIndex(1)->GetName();
  vxFFNSCategory* first = section->ItemAtIndex(0);
  ASSERT_TRUE(first->SetName("A name of my own, longer than the one read from the file"));
  EXPECT_EQ(first->GetName(), "A name of my own, longer than the one read from the file");
  ASSERT_TRUE(section->DeleteAtIndex(1));
  EXPECT_NE(section->ItemAtIndex(1)->GetName(), second_name);
  std::unique_ptr<vxFFNCatCollection> copy(section->MakeFullCopy());
  ASSERT_TRUE(vxtest::ReadRecord(holder, "ffnscat.dat"));  // the old entries go, the store is used anew
  EXPECT_EQ(holder.GetSection(1)->ItemAtIndex(1)->GetName(), second_name);
  EXPECT_EQ(copy->ItemAtIndex(0)->GetName(), "A name of my own, longer than the one read from the file");
  ASSERT_TRUE(vxtest::WriteRecord(holder, "again.dat"));
  EXPECT_EQ(vxtest::ReadFileBytes("again.dat"), vxtest::ReadFileBytes("ffnscat.dat"));
}
