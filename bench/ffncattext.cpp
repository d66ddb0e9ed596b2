/*
 * Builds the text of a whole catalogue file in memory, in the order the holder reads it: a holder
 * header, nine section collections of plain categories, nine collections of crossover holders,
 * then for each section a count line followed by one collection of pairs per holder. AddCategory
 * writes each entry's block, and Padded keeps names sortable. Shape sets the sizes, and
 * kPairsPerList fixes the pairs per holder.
 */
#include "ffncattext.h"

#include <cstdio>

namespace {

// One entry: a header with its id, then the name, URL, kind line and section. Kind 2 adds a second
// label and id. For kind 2, label1 is the name up to " and ", so "Holder 00003 and Other 00004
// Crossovers" gives "Holder 00003". A name without " and " is kept whole.
void AddCategory(std::string& out, unsigned long id, const std::string& name, const std::string& url, int kind,
                 const std::string& section, const std::string& label2 = "", unsigned long id2 = 0) {
  out += "###FFNSCategory;" + std::to_string(id) + ";true\n" + name + ";\n" + url + "\n";
  const std::string label1 = kind == 2 ? name.substr(0, name.find(" and ")) : name;
  out += std::to_string(kind) + ";" + label1 + ";" + std::to_string(id % 5000 + 1) + "\n" + section + "\n";
  if (kind == 2) out += label2 + ";" + std::to_string(id2) + "\n";
  out += "###\n";
}

}  // namespace

std::string Padded(int n) {
  char buf[16];
  // Numbers above 99999 print more than five digits. The 16-byte buffer holds any int.
  std::snprintf(buf, sizeof buf, "%05d", n);
  return buf;
}

std::string CatalogueText(Shape shape) {
  std::string out = "###FFN_CatHolder;0;true\nBaseObj Default Name;\n";
  const char* const words[] = {"anime", "book", "cartoon", "comic", "game", "misc", "movie", "play", "tv"};
  for (int s = 0; s < 9; ++s) {
    out += std::string("###FFNCatCollection;0;true\nSection ") + words[s] + ";\n" + std::to_string(shape.section_cats) +
           "\n0\n";
    for (int c = 0; c < shape.section_cats; ++c) {
      const std::string name = "Category " + Padded(c) + " of " + words[s];
      AddCategory(out, 0, name, "https://www.fanfiction.net/" + std::string(words[s]) + "/C" + Padded(c) + "/", 0,
                  std::string("Section ") + words[s]);
    }
    out += "###\n";
  }
  for (int s = 0; s < 9; ++s) {
    out += std::string("###FFNCatCollection;0;true\nCrossovers ") + words[s] + ";\n" +
           std::to_string(shape.holders) + "\n1\n";
    // Holder ids are 10000 + s × 1000 + h, so s = 2, h = 5 gives 12005. The ids stay distinct only
    // while holders stays below 1000.
    for (int h = 0; h < shape.holders; ++h)
      AddCategory(out, 10000 + s * 1000 + h, "Holder " + Padded(h),
                  "https://www.fanfiction.net/crossovers/H" + Padded(h) + "/" + std::to_string(10000 + s * 1000 + h) + "/",
                  1, std::string("Crossovers ") + words[s]);
    out += "###\n";
  }
  for (int s = 0; s < 9; ++s) {
    // A section's holder count comes before that section's pair lists.
    out += std::to_string(shape.holders) + "\n";
    for (int h = 0; h < shape.holders; ++h) {
      const unsigned long id = 10000 + s * 1000 + h;
      out += "###FFNCatCollection;0;true\nHolder " + Padded(h) + " Crossovers;\n" + std::to_string(kPairsPerList) +
             "\n2\n";
      for (int p = 0; p < kPairsPerList; ++p) {
        const std::string other = "Other " + Padded(p);
        // Pairs are numbered from 1: p + 1 is both the second id and the last step of the URL.
        AddCategory(out, id, "Holder " + Padded(h) + " and " + other + " Crossovers",
                    "https://www.fanfiction.net/H_and_O_Crossovers/" + std::to_string(id) + "/" + std::to_string(p + 1) +
                        "/",
                    2, std::string("Crossovers ") + words[s], other, p + 1);
      }
      out += "###\n";
    }
  }
  return out + "###\n";
}
