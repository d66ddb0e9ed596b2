// UTF-8 bytes to text: the ASCII fast path and the runs beside it give what
// the strict converter gives for the whole text.
#include <gtest/gtest.h>

#include <string>

#include "core/utf8text.h"

namespace {

TEST(Utf8Text, DecodesLikeTheStrictConverter) {
  const std::string long_ascii(5000, 'a');
  const struct {
    const char* name;
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {"empty", "", L""},
      {"ascii", "<div class='z-list'>x</div>", L"<div class='z-list'>x</div>"},
      {"at the start", "\xC3\xA9t\xC3\xA9", L"\u00e9t\u00e9"},
      {"at the very end", "caf\xC3\xA9", L"caf\u00e9"},
      {"runs of several", "a\xE2\x80\x99\xE2\x80\x94z \xF0\x9F\x98\x80", L"a\u2019\u2014z \U0001F600"},
      {"nul inside", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
      {"longer than the kept buffer", long_ascii + "\xE2\x82\xAC", std::wstring(5000, L'a') + L"\u20ac"},
      {"surrogate", "a\xED\xA0\x80" "b", L"a\uFFFDb"},
      {"past U+10FFFF", "a\xF4\x90\x80\x80", L"a\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wxString text = "old";
    ASSERT_TRUE(vxDecodeUTF8(c.bytes.data(), c.bytes.size(), text));
    EXPECT_EQ(text, wxString(c.text));
    EXPECT_TRUE(vxIsUTF8(c.bytes.data(), c.bytes.size()));
  }
}

TEST(Utf8Text, BytesThatAreNoUtf8AreRefused) {
  const std::string bad[] = {"caf\xE9", "\xC3", "ok \xC3(", "\xFF\xFE", std::string(5000, 'a') + "\x80"};
  for (const std::string& bytes : bad) {
    wxString text = "kept";
    EXPECT_FALSE(vxDecodeUTF8(bytes.data(), bytes.size(), text)) << bytes.size();
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(vxIsUTF8(bytes.data(), bytes.size())) << bytes.size();
  }
}

}  // namespace
