#pragma once
// Fic chapter pages for the benchmarks, made from the fixture pages.
#include <map>
#include <string>

#include "markerscan.h"

// A paragraph block of about the wanted size: a chapter's text.
inline std::string ChapterText(size_t bytes) {
  std::string text;
  while (text.size() < bytes)
    text += "<p>The lanterns were lit one by one &amp; the watch went on; \"night\" fell over the town.</p>\n";
  return text;
}

inline std::string Fill(const std::string& fixture, const std::map<std::string, std::string>& blanks) {
  std::string page = ReadBenchFixture("fics/" + fixture);
  for (const auto& b : blanks) {
    const std::string key = "@" + b.first + "@";
    for (size_t at = page.find(key); at != std::string::npos; at = page.find(key, at + b.second.size()))
      page.replace(at, key.size(), b.second);
  }
  return page;
}

// An FFN chapter page of about `bytes` bytes, with 40 chapters to choose.
inline std::string FFNChapterPage(size_t bytes) {
  std::string select = "<SELECT id=chap_select title=\"Chapter Navigation\" Name=chapter>";
  for (int i = 1; i <= 40; ++i)
    select += "<option  value=" + std::to_string(i) + (i == 2 ? " selected" : "") + ">" + std::to_string(i) + ". Chapter";
  select += "</select>";
  const std::string shell = Fill("ffn_chapter.html", {{"CHAPTER", "2"}, {"SELECT", select}, {"DATES", ""}, {"TEXT", "@"}});
  return Fill("ffn_chapter.html", {{"CHAPTER", "2"}, {"SELECT", select}, {"DATES", ""}, {"TEXT", ChapterText(bytes > shell.size() ? bytes - shell.size() : 0)}});
}
