/*
 * Builds FFN author-page HTML for the updater's tests: story rows with fandom, counts and dates,
 * wrapped in a page whose canonical link names the author.
 */
#include "support/ffnauthorpages.h"

#include "sites/ffn/ffnhost.h"

namespace vxtest {

std::string FFNAuthorRow(unsigned long id, long updated, const std::string& fandom) {
  std::string row = "<div class='z-list mystories'><a class=stitle href=\"/s/" + std::to_string(id) +
                    "/1/T\"><img class='lazy cimage' src='x'>Story " + std::to_string(id) +
                    "</a><div class='z-indent z-padtop'>D<div class='z-padtop2 xgray'>" + fandom + " - Rated: T - English - "
                    "Chapters: 4 - Words: 9,999 - Reviews: 1 - Favs: 2";
  // The Updated span is only written for a nonzero time; the Published date is the same for every
  // row.
  if (updated) row += " - Updated: <span data-xutime='" + std::to_string(updated) + "'>x</span>";
  return row + " - Published: <span data-xutime='1388664000'>1/2/2014</span></div></div></div>\n";
}

std::string FFNAuthorPage(unsigned long id, const std::string& name, const std::string& rows) {
  std::string host = ffnsite::FFNBase().ToStdString();
  host = host.substr(host.find("//") + 2);
  return "<html><head><title>" + name + " | FanFiction</title><link rel=\"canonical\" href=\"//" + host + "/u/" +
         std::to_string(id) + "/x\"></head><body><div id='st_inside'>" + rows +
         "</div><div id=p_footer class=maxwidth></div></body></html>";
}

}  // namespace vxtest
