/*
 * Adds up the counts a run's end line reports, using two regular expressions over its UTF-8 text;
 * FicsInEndLine picks whether the items are called HTML files or fics.
 */
#include "support/endlinecount.h"

#include <regex>
#include <string>

namespace vxtest {

long CountsInLine(const wxString& line, const wxString& one, const wxString& several) {
  const std::string text = line.ToStdString(wxConvUTF8);
  const std::string items = "(?:" + several.ToStdString(wxConvUTF8) + "|" + one.ToStdString(wxConvUTF8) + ")";
  long sum = 0;
  long total = -1;
  // Each "N of T items " sentence adds its N, and all of them must name one T. For example, "3 of
  // 10 fics updated. 4 of 10 fics failed" sums to 7, while a later "of 12" returns -1 at once.
  const std::regex part("(\\d+) of (\\d+) " + items + " ", std::regex::icase);
  for (std::sregex_iterator it(text.begin(), text.end(), part), end; it != end; ++it) {
    const long of = std::stol((*it)[2]);
    if (total >= 0 && of != total) return -1;
    total = of;
    sum += std::stol((*it)[1]);
  }
  // A lone count is only taken at the line's start or after ". ". This keeps the T of an "N of T"
  // sentence from being counted a second time, because it follows "of " instead.
  const std::regex alone("(?:^|\\. )(\\d+) (?:complete )?" + items + " (?:checked|was skipped|were skipped)",
                         std::regex::icase);
  for (std::sregex_iterator it(text.begin(), text.end(), alone), end; it != end; ++it) sum += std::stol((*it)[1]);
  return sum;
}

long FicsInEndLine(const wxString& line) {
  return line.Contains("HTML file") ? CountsInLine(line, "HTML file", "HTML files") : CountsInLine(line, "fic", "fics");
}

}  // namespace vxtest
