/*
 * Builds Google result pages for tests: Fixture reads a file from the google fixtures as UTF-8,
 * Entry formats one numbered result, and ResultPage puts a run of entries with a result-count
 * block between the head and foot fixtures.
 */
#include "support/googlepages.h"

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace googletest {

wxString Fixture(const std::string& name) {
  const std::string bytes = vxtest::ReadFileBytes(vxtest::FixturePath("google/" + name));
  // An empty read fails the calling test with the file name, but the test goes on with an empty
  // string.
  EXPECT_FALSE(bytes.empty()) << name;
  return wxString::FromUTF8(bytes);
}

wxString EntryUrl(unsigned n) { return wxString::Format("http://site%u.example.org/story/%u", n, n); }

wxString Entry(unsigned n) {
  const wxString url = EntryUrl(n);
  return wxString::Format(
      "<li class=\"g\"><h3 class=\"r\"><a href=\"/url?q=%s&amp;sa=U&amp;ved=0ahUKE\">Result %u</a></h3>"
      "<div class=\"s\"><div class=\"kv\"><cite>site%u.example.org</cite><span class=\"flc\"> - "
      "<a href=\"/url?q=http://webcache.googleusercontent.com/search%%3Fq%%3Dcache:%u&amp;sa=U\">Cached</a>"
      "</span></div><span class=\"st\">Snippet %u</span><br></div></li>\n",
      url, n, n, n, n);
}

wxString ResultPage(const wxString& stats, unsigned first, unsigned n) {
  wxString page = Fixture("head.html");
  page << "</div></div><div id=\"resultStats\">" << stats << "</div></div></div><div id=\"ires\"><ol>\n";
  for (unsigned i = 0; i < n; ++i) page << Entry(first + i);
  page << Fixture("foot.html");
  return page;
}

}  // namespace googletest
