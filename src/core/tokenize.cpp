/*
 * Builds fixed delimiter sets as strings of code points and splits a text into words at any
 * delimiter. vxTextWords keeps the text, with wildcards normalised when they stay in words, and
 * folds it lazily in Folded. On the first call to Places or Keys it runs Split, which records each
 * word's place and two FNV-1a keys: one over the text as given, one over the folded text. Key
 * hashes a word the same way, so a sought word's key can be compared with the stored keys before
 * any text is.
 */
#include "core/tokenize.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/utils.h"

namespace {

// Text of the code points from `first` to `last`, both included.
wxString Range(wchar_t first, wchar_t last) {
  // Each code point from first to last once, so Range(5, 7) gives the three code points 5, 6 and
  // 7; empty when first is above last.
  wxString out;
  for (wchar_t c = first; c <= last; ++c) out += c;
  return out;
}

// One character per listed code point, in the given order; a repeated point is kept twice, which
// DelimSet tolerates.
wxString Chars(std::initializer_list<wchar_t> chars) {
  wxString out;
  for (wchar_t c : chars) out += c;
  return out;
}

// Membership test for one delimiter set: a table for the first 256 code
// points, a sorted list for the rest.
class DelimSet {
 public:
  explicit DelimSet(const wxString& chars) {
    // A member std::array of bool starts with indeterminate values, so the table is cleared before
    // any point is marked.
    low_.fill(false);
    for (wxUniChar c : chars) {
      const wchar_t w = static_cast<wchar_t>(c.GetValue());
      // Comparing as unsigned sends a negative wchar_t to the sorted list instead of indexing the
      // table below zero; Has makes the same test, so each point is looked up where it was stored.
      if (static_cast<unsigned long>(w) < 256)
        low_[w] = true;
      else
        high_.push_back(w);
    }
    std::sort(high_.begin(), high_.end());
  }
  bool Has(wchar_t c) const {
    if (static_cast<unsigned long>(c) < 256) return low_[c];
    return std::binary_search(high_.begin(), high_.end(), c);
  }

 private:
  std::array<bool, 256> low_;
  std::vector<wchar_t> high_;
};

}  // namespace

const wxString cc_ws = Chars({0x20, 0x09, 0x0A, 0x0D, 0x0B, 0x0C});
const wxString cc_ascsym = Range(0x21, 0x29) + Range(0x2B, 0x2F) + Range(0x3A, 0x3E) +
                           Chars({0x40}) + Range(0x5B, 0x5E) + Chars({0x60}) + Range(0x7B, 0x7E);
const wxString cc_mdelim = Chars({0x2A, 0x3F});
const wxString cc_latin1 = Range(0xA1, 0xB6) + Range(0xB8, 0xBF) + Chars({0xD7, 0xF7});
const wxString cc_greek = Chars({0x037E, 0x0387});
const wxString cc_armenian = Chars({0x0589, 0x058A});
const wxString cc_hebrew = Chars({0x05BE, 0x05C0, 0x05C3, 0x05C6, 0x05F3, 0x05F4});
const wxString cc_arab = Chars({0x060C, 0x060D, 0x061B, 0x061E, 0x061F, 0x066A, 0x06D4});
const wxString cc_devanag = Chars({0x0964, 0x0965});
const wxString cc_thai = Chars({0x0E2F, 0x0E3F, 0x0E46, 0x0E4F, 0x0E5A, 0x0E5B});
const wxString cc_ethiopic = Range(0x1360, 0x1368);
const wxString cc_unispaces = Range(0x2000, 0x200B);
const wxString cc_unidash = Chars({0x2010}) + Range(0x2012, 0x2015);
const wxString cc_uniquot = Range(0x2018, 0x201F);
const wxString cc_unibdot = Range(0x2020, 0x2023);
const wxString cc_moredelims = Range(0x2026, 0x2028) + Range(0x2030, 0x2033) + Chars({0x2039, 0x203A});
const wxString cc_moredelims2 = Range(0x203B, 0x203D) + Range(0x2047, 0x204A) + Chars({0x2052});
const wxString cc_currsymb1 = Range(0x20A0, 0x20A8);
const wxString cc_currsymb2 = Range(0x20A9, 0x20B1);
const wxString cc_currsymb3 = Range(0x20B2, 0x20B5);

// Within this file the strings are initialised in the order written, so each union is built after
// the groups it joins.
const wxString cc_mlatdelims = cc_ws + cc_ascsym + cc_latin1;
const wxString cc_unidelims = cc_greek + cc_armenian + cc_hebrew + cc_arab + cc_devanag + cc_thai +
                              cc_ethiopic + cc_unispaces + cc_unidash + cc_uniquot + cc_unibdot +
                              cc_moredelims + cc_moredelims2 + cc_currsymb1 + cc_currsymb2 +
                              cc_currsymb3;
const wxString cc_mostdelims = cc_mlatdelims + cc_unidelims;
const wxString cc_alldelims = cc_mostdelims + cc_mdelim;

namespace {

const DelimSet& MostDelims() {
  // Built from cc_mostdelims on the first call and reused by every later one.
  static const DelimSet set(cc_mostdelims);
  return set;
}

const DelimSet& AllDelims() {
  static const DelimSet set(cc_alldelims);
  return set;
}

}  // namespace

vxTextWords::vxTextWords(const wxString& text, bool split_at_wildcards)
    : text_(text.wc_str(), text.length()), split_at_wildcards_(split_at_wildcards) {
  if (split_at_wildcards) return;
  // Wildcards survive only in patterns, so only there does their order matter.
  wxString work = text;
  // Order matters: "a*?*b" becomes "a?**b" and then "a?*b"; collapsing "**" first would leave a
  // double star in that case.
  work.Replace(wxS("*?"), wxS("?*"));
  work.Replace(wxS("**"), wxS("*"));
  text_.assign(work.wc_str(), work.length());
}

const std::wstring& vxTextWords::Folded() {
  if (!folded_made_) {
    // Same length as text_, one folded character per character, so any Place fits both strings.
    folded_.resize(text_.size());
    for (size_t i = 0; i < text_.size(); ++i) folded_[i] = FoldChar(text_[i]);
    folded_made_ = true;
  }
  return folded_;
}

namespace {

// FNV-1a, one character at a time.
constexpr uint32_t kKeyStart = 2166136261u;
inline uint32_t KeyStep(uint32_t key, wchar_t c) {
  return (key ^ static_cast<uint32_t>(c)) * 16777619u;
}

}  // namespace

void vxTextWords::Split() {
  split_ = true;
  // Every blank is a delimiter, so the text's ends need no trimming.
  const DelimSet& delims = split_at_wildcards_ ? AllDelims() : MostDelims();
  const wchar_t* p = text_.data();
  // Folded is built before its pointer is taken and is not resized afterwards, so low stays valid
  // through the loop.
  const wchar_t* low = Folded().data();
  const size_t n = text_.size();
  size_t start = 0;
  uint32_t key = kKeyStart, lowkey = kKeyStart;
  // i reaches n so the last word is closed at the text's end.
  for (size_t i = 0; i <= n; ++i) {
    if (i == n || delims.Has(p[i])) {
      // Adjacent delimiters make empty runs, which are skipped: "ab  c" gives places {0,2} and
      // {4,1}.
      if (i > start) {
        places_.push_back(Place{start, i - start});
        keys_[0].push_back(key);
        keys_[1].push_back(lowkey);
      }
      start = i + 1;
      key = lowkey = kKeyStart;
    } else {
      key = KeyStep(key, p[i]);
      // Both keys advance on the same characters, so entry k of either key list belongs to place
      // k.
      lowkey = KeyStep(lowkey, low[i]);
    }
  }
}

uint32_t vxTextWords::Key(std::wstring_view word) {
  // Same start and step as Split, so Key(Word(i)) equals Keys(false)[i]; equal keys do not prove
  // equal words.
  uint32_t key = kKeyStart;
  for (wchar_t c : word) key = KeyStep(key, c);
  return key;
}
