#pragma once
// The FFN listing fixture page cut for the page benchmarks: the page around
// its story entries, and the readable entries (those with an author link),
// for pages grown to any number of stories.
#include <string>
#include <vector>

#include "markerscan.h"

struct FFNListingParts {
  std::string head;  // up to the first entry
  std::string tail;  // after the last entry
  std::vector<std::string> rows;
};

inline FFNListingParts CutFFNListing() {
  const std::string fixture = ReadBenchFixture("ffn/listing_naruto_p1.html");
  const std::string start = "<div class='z-list zhover zpointer";
  const std::string end = "</div></div></div>\n";
  FFNListingParts parts;
  for (size_t at = fixture.find(start); at != std::string::npos; at = fixture.find(start, at + 1)) {
    const std::string row = fixture.substr(at, fixture.find(end, at) + end.size() - at);
    if (row.find("/u/") != std::string::npos) parts.rows.push_back(row);
  }
  parts.head = fixture.substr(0, fixture.find(start));
  parts.tail = fixture.substr(fixture.rfind(end) + end.size());
  return parts;
}

constexpr int kFFNListingStories = 25;

// The fixture page grown to 25 stories (its five readable ones with new
// ids) and padded with script to the size of a real listing page.
inline std::string FFNListingPage() {
  constexpr size_t kPageBytes = 130 * 1024;
  constexpr int kStories = kFFNListingStories;
  const FFNListingParts parts = CutFFNListing();
  std::string stories;
  for (int i = 0; i < kStories && !parts.rows.empty(); ++i) {
    std::string row = parts.rows[i % parts.rows.size()];
    for (size_t p = row.find("/s/100"); p != std::string::npos; p = row.find("/s/100", p + 1))
      row.replace(p, 6, "/s/" + std::to_string(20 + i) + "0");
    stories += row;
  }
  std::string page = parts.head + stories + parts.tail;
  std::string padding = "<script>\n";
  while (page.size() + padding.size() < kPageBytes)
    padding += "var xtoggle = function(a) { return a < 3 && a > 1 ? '<div class=zlist>' : \"</div>\"; };\n";
  padding += "</script>\n";
  page.insert(page.find("</head>"), padding);
  return page;
}
