/*
 * Tests vxTextWords, which splits a text into words at delimiter characters and, on request, also
 * at the wildcards '*' and '?'. A helper collects the words as wide strings so a table of texts
 * can be compared with expected word lists. Other tests take one sample from each shared delimiter
 * set and check that it splits two letters, and check that code points beside the sets stay inside
 * a word. They also cover the folded text and the per-word keys, and pin the sizes of the shared
 * sets.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/tokenize.h"

namespace {

// Copies each word by index up to Count, so a text with no words gives an empty vector.
std::vector<std::wstring> Tokens(const wxString& text, bool split_at_wildcards) {
  vxTextWords words(text, split_at_wildcards);
  std::vector<std::wstring> out;
  for (size_t i = 0; i < words.Count(); ++i) out.emplace_back(words.Word(i));
  return out;
}

using Words = std::vector<std::wstring>;

struct Case {
  const wchar_t* text;
  bool split_at_wildcards;
  Words expected;
};

TEST(TextWords, Cases) {
  // When wildcards do not split, a run of '*' loses one star ("***" gives "**"), and each '?'
  // moves ahead of a '*' before it ("wand*?" gives "wand?*", "*?*?x" gives "?*?*x"). An apostrophe
  // always splits, so "don't" gives two words.
  const Case cases[] = {
      {L"don't", true, {L"don", L"t"}},
      {L"  Harry's  wand*?  ", false, {L"Harry", L"s", L"wand?*"}},
      {L"  Harry's  wand*?  ", true, {L"Harry", L"s", L"wand"}},
      {L"", true, {}},
      {L"", false, {}},
      {L" .,;:!-- \t\n", false, {}},
      {L"***", false, {L"**"}},
      {L"a***b", false, {L"a**b"}},
      {L"*?*?x", false, {L"?*?*x"}},
      {L"snake_case word2 caf\u00e9", true, {L"snake_case", L"word2", L"caf\u00e9"}},
      {L"\u00bfQu\u00e9?", true, {L"Qu\u00e9"}},
      {L"\u00bfQu\u00e9?", false, {L"Qu\u00e9?"}},
      // U+00B7 (middle dot) is a word character, unlike its neighbours.
      {L"a\u00b7b\u00b6c\u00b8d", true, {L"a\u00b7b", L"c", L"d"}},
      {L"\u2018quoted\u2019 \u201cwords\u201d", true, {L"quoted", L"words"}},
      {L"\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440", true,
       {L"\u041f\u0440\u0438\u0432\u0435\u0442", L"\u043c\u0438\u0440"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokens(c.text, c.split_at_wildcards), c.expected)
        << "text: " << wxString(c.text).utf8_str() << " flag: " << c.split_at_wildcards;
  }
}

// One character of every delimiter group splits "a" from "b"; the code points
// right next to a group's edges (where they are word characters) do not.
TEST(TextWords, OneDelimiterPerGroup) {
  // set refers to the shared delimiter string itself, so the loop can check that the sample really
  // belongs to that group before it tests the split.
  struct Group {
    const char* name;
    const wxString& set;
    wchar_t sample;
  };
  const Group groups[] = {
      {"ws", cc_ws, 0x0B},           {"ascsym", cc_ascsym, 0x7E},
      {"latin1", cc_latin1, 0xD7},   {"greek", cc_greek, 0x0387},
      {"armenian", cc_armenian, 0x058A}, {"hebrew", cc_hebrew, 0x05C6},
      {"arab", cc_arab, 0x066A},     {"devanag", cc_devanag, 0x0965},
      {"thai", cc_thai, 0x0E3F},     {"ethiopic", cc_ethiopic, 0x1368},
      {"unispaces", cc_unispaces, 0x200B}, {"unidash", cc_unidash, 0x2014},
      {"uniquot", cc_uniquot, 0x201C}, {"unibdot", cc_unibdot, 0x2022},
      {"moredelims", cc_moredelims, 0x2039}, {"moredelims2", cc_moredelims2, 0x2052},
      {"currsymb1", cc_currsymb1, 0x20A3}, {"currsymb2", cc_currsymb2, 0x20AC},
      {"currsymb3", cc_currsymb3, 0x20B5},
  };
  for (const Group& g : groups) {
    // Stops at the first sample missing from its set, because a split by that sample would then
    // prove nothing about the group.
    ASSERT_NE(g.set.Find(wxUniChar(g.sample)), wxNOT_FOUND) << g.name;
    wxString text = wxS("a");
    text += g.sample;
    text += wxS("b");
    EXPECT_EQ(Tokens(text, false), (Words{L"a", L"b"})) << g.name;
    EXPECT_EQ(Tokens(text, true), (Words{L"a", L"b"})) << g.name;
  }
  // Wildcards split only item texts.
  EXPECT_EQ(Tokens(wxS("a*b?c"), true), (Words{L"a", L"b", L"c"}));
  EXPECT_EQ(Tokens(wxS("a*b?c"), false), (Words{L"a*b?c"}));
  // Gaps inside and next to the groups are word characters.
  for (wchar_t c : {wchar_t(0x5F), wchar_t(0xB7), wchar_t(0x2011), wchar_t(0x2029),
                    wchar_t(0x202F), wchar_t(0x2034), wchar_t(0x20B6), wchar_t(0x1369)}) {
    // Each listed code point must keep "a", the character and "b" as one word, even with wildcard
    // splitting on.
    wxString text = wxS("a");
    text += c;
    text += wxS("b");
    EXPECT_EQ(Tokens(text, true).size(), 1u) << std::hex << int(c);
  }
}

// Folding keeps every character in its place, so a word's place reads the
// folded word; keys are equal for equal words.
TEST(TextWords, FoldedWordsAndKeys) {
  // Folding lowers É to é and leaves ß as it is. The folded text has the same length as the raw
  // text, so a word's offsets are valid in both strings.
  vxTextWords words(wxString(L"\u00c9COLE, Stra\u00dfe! \u00c9cole"), true);
  ASSERT_EQ(words.Count(), 3u);
  EXPECT_EQ(words.Word(0), L"\u00c9COLE");
  EXPECT_EQ(words.FoldedWord(0), L"\u00e9cole");
  EXPECT_EQ(words.FoldedWord(1), L"stra\u00dfe");
  EXPECT_EQ(words.Folded().size(), words.Text().size());
  // Keys gives one Key value per word. Keys(false) uses the words as written and Keys(true) the
  // folded words, so only the folded keys of "ÉCOLE" and "École" agree.
  const std::vector<uint32_t>& plain = words.Keys(false);
  const std::vector<uint32_t>& folded = words.Keys(true);
  ASSERT_EQ(plain.size(), 3u);
  ASSERT_EQ(folded.size(), 3u);
  EXPECT_EQ(plain[0], vxTextWords::Key(L"\u00c9COLE"));
  EXPECT_EQ(folded[0], vxTextWords::Key(L"\u00e9cole"));
  EXPECT_EQ(folded[0], folded[2]);
  EXPECT_NE(plain[0], plain[2]);

  // An empty text gives no words, no keys and an empty folded text.
  vxTextWords empty(wxString(), true);
  EXPECT_EQ(empty.Count(), 0u);
  EXPECT_TRUE(empty.Keys(true).empty());
  EXPECT_TRUE(empty.Folded().empty());
}

TEST(TextWords, SetSizes) {
  // The length checks tie the combined sets to their parts. cc_alldelims has two more characters
  // than cc_mostdelims, as many as cc_mdelim holds, and cc_mostdelims is as long as cc_mlatdelims
  // and cc_unidelims together.
  EXPECT_EQ(cc_ws.length(), 6u);
  EXPECT_EQ(cc_ascsym.length(), 29u);
  EXPECT_EQ(cc_latin1.length(), 32u);
  EXPECT_EQ(cc_mdelim, wxS("*?"));
  EXPECT_EQ(cc_alldelims.length(), cc_mostdelims.length() + 2);
  EXPECT_EQ(cc_mostdelims.length(), cc_mlatdelims.length() + cc_unidelims.length());
}

}  // namespace
