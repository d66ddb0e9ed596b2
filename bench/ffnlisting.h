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
