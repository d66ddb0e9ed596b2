/*
 * Builds FFN categories and stories from listing HTML of the form the FFN site code reads, so the
 * tests go through the real parsers of vxFFNSCategory and vxFFNItem. Each field of a spec becomes
 * one part of the story's info line. A parse failure is reported as a gtest failure, and the
 * object is still returned.
 */
#include "ffnfilters_ffnitems.h"

#include <gtest/gtest.h>

#include "sites/ffn/ffncategory.h"
#include "sites/ffn/ffnitem.h"

namespace vxtest {

namespace {

// Writes the Unix time in data-xutime and the same moment as a local-time m/d/Y date.
wxString DatePart(const char* label, time_t when) {
  return wxString::Format(" - %s: <span data-xutime='%lld'>%s</span>", label,
                          static_cast<long long>(when),
                          wxDateTime(when).Format("%m/%d/%Y"));
}

}  // namespace

std::unique_ptr<vxFFNSCategory> FFNCategory(const wxString& name, const wxString& link) {
  auto category = std::make_unique<vxFFNSCategory>(
      "anime", "<a href=\"" + link + "\" title=\"" + name + "\">" + name +
                   "</a> <span class='gray'>(1,234)</span>");
  EXPECT_TRUE(category->IsValid()) << name;
  return category;
}

std::unique_ptr<vxFFNItem> FFNStory(const FFNStorySpec& s, vxFFNSCategory* category) {
  const wxString id = wxString::Format("%lu", s.id);
  wxString info = wxString("Rated: ") + s.rating + " - " + s.language;
  // Empty genres or characters, zero favs and a zero updated time omit their parts entirely, as in
  // a listing where the story has none of them.
  if (*s.genres) info += wxString(" - ") + s.genres;
  info += wxString::Format(" - Chapters: 2 - Words: %lu - Reviews: <a href='/r/%s/'>3</a>",
                           s.words, id);
  if (s.favs > 0) info += wxString::Format(" - Favs: %lu - Follows: 1", s.favs);
  if (s.updated) info += DatePart("Updated", s.updated);
  info += DatePart("Published", s.published);
  if (*s.characters) info += wxString(" - ") + s.characters;
  if (s.complete) info += " - Complete";
  const wxString entry =
      " ' style='min-height:77px;border-bottom:1px #cdcdcd solid;'><a  class=stitle href=\"/s/" +
      id + "/1/Story\"><img class='lazy cimage ' src='/static/images/d_60_90.jpg' width=50 "
      "height=66>" + s.title + "</a>  by <a href=\"/u/77/Some-One\">" + s.author +
      "</a> <a class=reviews href='/r/" + id + "/'>reviews</a><div class='z-indent z-padtop'>"
      "A summary.<div class='z-padtop2 xgray'>" + info;
  auto item = std::make_unique<vxFFNItem>();
  // The item is parsed with the category passed in, which the stories then report through
  // GetCatString.
  EXPECT_TRUE(item->SetFromString(entry, category)) << s.title << ": " << item->GetParseError();
  return item;
}

}  // namespace vxtest
