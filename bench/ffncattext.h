#pragma once
// The text of a complete "ffnscat.dat" of a chosen size, for the benchmarks
// that read a catalogue (alone or at start-up).
#include <string>

constexpr int kPairsPerList = 25;

// The catalogue's shape: categories per section (9 sections) and crossover
// holders per crossover section, each with kPairsPerList pairs.
struct Shape {
  int section_cats;
  int holders;
  int Entries() const { return 9 * section_cats + 9 * holders * (1 + kPairsPerList); }
};
constexpr Shape kFull{2000, 222};  // 18,000 categories, ~2,000 holders, ~50,000 pairs

// About n entries, a third of them in the sections.
inline Shape ShapeOf(int n) { return Shape{n / 27 + 1, 2 * n / (27 * (1 + kPairsPerList)) + 1}; }

// n as five digits with leading zeros.
std::string Padded(int n);

// The text of a complete catalogue file, names already in sorted order.
std::string CatalogueText(Shape shape = kFull);
