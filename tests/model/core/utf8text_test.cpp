// UTF-8 bytes to text: the ASCII fast path and the runs beside it give what
// the strict converter gives for the whole text.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/utf8text.h"

namespace {

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(Utf8Text, DecodesLikeTheStrictConverter) {
  const std::string long_ascii(5000, 'a');
  // Text is gathered 4096 characters at a time: runs at and across that
  // border, and a run of other bytes longer than it.
  const std::string euros = Repeat("\xE2\x82\xAC", 1500);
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
      {"ASCII filling a chunk", std::string(4096, 'a') + "\xC3\xA9", std::wstring(4096, L'a') + L"\u00e9"},
      {"run across a chunk's end", std::string(4095, 'a') + "\xE2\x82\xAC\xE2\x82\xAC" + "z",
       std::wstring(4095, L'a') + L"\u20ac\u20acz"},
      {"run longer than a chunk", "x" + euros + "y", L"x" + std::wstring(1500, L'\u20ac') + L"y"},
      {"long run after text", std::string(3000, 'b') + euros, std::wstring(3000, L'b') + std::wstring(1500, L'\u20ac')},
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
  const std::string bad[] = {"caf\xE9",
                             "\xC3",
                             "ok \xC3(",
                             "\xFF\xFE",
                             std::string(5000, 'a') + "\x80",
                             std::string(4095, 'a') + "\xE2\x82",
                             "x" + Repeat("\xE2\x82\xAC", 1500) + "\x80y"};
  for (const std::string& bytes : bad) {
    wxString text = "kept";
    EXPECT_FALSE(vxDecodeUTF8(bytes.data(), bytes.size(), text)) << bytes.size();
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(vxIsUTF8(bytes.data(), bytes.size())) << bytes.size();
  }
}

// A page decoded on a thread goes into the room the thread's last page
// had, and the text is the new page's alone, also when it is shorter.
TEST(Utf8Text, APageReusesTheLastPagesRoomAndKeepsNothingOfIt) {
  std::thread worker([] {
    const std::string first(20000, 'a'), second = "\xC3\xA9" + std::string(9000, 'b');
    wxString page;
    ASSERT_TRUE(vxDecodeUTF8(first.data(), first.size(), page));
    const wxChar* room = page.wx_str();
    vxGiveSpare(page);
    EXPECT_TRUE(page.empty());
    wxString next;
    ASSERT_TRUE(vxDecodeUTF8(second.data(), second.size(), next));
    EXPECT_EQ(next.wx_str(), room);
    EXPECT_EQ(next, wxString::FromUTF8(second));
    // Bytes that are no UTF-8 leave the text as it was.
    const std::string bad = std::string(9000, 'c') + "\xFF";
    EXPECT_FALSE(vxDecodeUTF8(bad.data(), bad.size(), next));
    EXPECT_EQ(next, wxString::FromUTF8(second));
  });
  worker.join();
}

}  // namespace
