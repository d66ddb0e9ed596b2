#include "core/stringparser.h"

#include <string.h>
#include <wctype.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "core/utf8text.h"
#include "core/utils.h"

namespace {

const wxString kErrNoEnd = wxS("The specified end of the field was not found!");
const wxString kErrNoStart = wxS("The specified start of the field was not found!");
const wxString kErrNoField = wxS("The specified field was not found!");
const wxString kErrNotInteger = wxS("The field was found, but is not an integer!");

constexpr size_t npos = std::wstring_view::npos;

// The byte of a (lower-cased) character in the search bytes: ASCII stays,
// anything else lands on 0x80 to 0xFF, so a byte match of an ASCII marker
// is always a real match.
inline char ToByte(wchar_t c) {
  const unsigned u = static_cast<unsigned>(c);
  return static_cast<char>(u < 0x80 ? u : (0x80 | (u & 0x7F)));
}

// First occurrence of the key in the bytes, for keys of two bytes or more.
// Sixteen places go at a time by the key's first, middle and last byte: in
// HTML most places where a key's '<' and '>' stand its length apart are
// other tags of that length, which a byte inside mostly tells apart.
const char* FindKeyBytesSimd(const char* bytes, size_t n, const char* key, size_t k) {
  size_t i = 0;
#ifdef __SSE2__
  const size_t middle = k / 2;
  const __m128i first = _mm_set1_epi8(key[0]);
  const __m128i inside = _mm_set1_epi8(key[middle]);
  const __m128i last = _mm_set1_epi8(key[k - 1]);
  for (; i + k - 1 + 16 <= n; i += 16) {
    const __m128i at_first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i at_inside = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + middle));
    const __m128i at_last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + k - 1));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi8(at_first, first), _mm_cmpeq_epi8(at_inside, inside)),
        _mm_cmpeq_epi8(at_last, last))));
    for (; mask != 0; mask &= mask - 1) {
      const size_t hit = i + static_cast<size_t>(__builtin_ctz(mask));
      if (k <= 3 || memcmp(bytes + hit + 1, key + 1, k - 2) == 0) return bytes + hit;
    }
  }
#endif
  for (; i + k <= n; ++i)
    if (bytes[i] == key[0] && memcmp(bytes + i, key, k) == 0) return bytes + i;
  return nullptr;
}

// First occurrence of the key in the bytes. glibc's memmem prepares a
// table on every call, which is most of the cost of the many short searches
// inside one story entry, and of a search whose marker stands a few
// kilobytes on: the first kilobytes go through the loop above, only a
// longer way through memmem.
const char* FindKeyBytes(const char* bytes, size_t n, const char* key, size_t k) {
  constexpr size_t kShortSpan = 4096;
  if (k < 2) return static_cast<const char*>(memmem(bytes, n, key, k));
  if (n <= kShortSpan + k - 1) return FindKeyBytesSimd(bytes, n, key, k);
  // Every start before kShortSpan is tried here, every later one by memmem.
  const char* hit = FindKeyBytesSimd(bytes, kShortSpan + k - 1, key, k);
  if (hit != nullptr) return hit;
  return static_cast<const char*>(memmem(bytes + kShortSpan, n - kShortSpan, key, k));
}

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// The search byte of one character.
inline unsigned char SearchByte(wchar_t c, bool fold) {
  if (static_cast<unsigned>(c) >= 0x80) return static_cast<unsigned char>(ToByte(fold ? FoldNonAscii(c) : c));
  return static_cast<unsigned char>(fold ? LowerAscii(static_cast<char>(c)) : static_cast<char>(c));
}

// The search bytes of a text. Pages are mostly ASCII: sixteen characters
// go at a time, and only a block of sixteen that holds others is gone over
// again, one character at a time. `out` keeps its buffer, so reloading a
// scanner with pages of similar size allocates nothing.
void SearchBytes(const wchar_t* in, size_t n, bool fold, std::string& out) {
  out.resize(n);
  unsigned char* dst = reinterpret_cast<unsigned char*>(&out[0]);
  size_t i = 0;
#ifdef __SSE2__
  static_assert(sizeof(wchar_t) == 4, "four-byte characters");
  const __m128i low7 = _mm_set1_epi32(0x7F);
  const __m128i zero = _mm_setzero_si128();
  const __m128i before_a = _mm_set1_epi8('A' - 1);
  const __m128i after_z = _mm_set1_epi8('Z' + 1);
  const __m128i shift = _mm_set1_epi8(fold ? 'a' - 'A' : 0);
  for (; i + 16 <= n; i += 16) {
    const auto* at = reinterpret_cast<const __m128i*>(in + i);
    const __m128i c0 = _mm_loadu_si128(at), c1 = _mm_loadu_si128(at + 1);
    const __m128i c2 = _mm_loadu_si128(at + 2), c3 = _mm_loadu_si128(at + 3);
    // ASCII characters pack to themselves; the others are redone below.
    __m128i b = _mm_packus_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3));
    // 'A' to 'Z' only: the bytes from 0x80 read as negative.
    const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(b, before_a), _mm_cmplt_epi8(b, after_z));
    b = _mm_add_epi8(b, _mm_and_si128(upper, shift));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), b);
    // Not all ASCII: a bit above the low seven set in any of them.
    const __m128i any = _mm_or_si128(_mm_or_si128(c0, c1), _mm_or_si128(c2, c3));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_andnot_si128(low7, any), zero)) != 0xFFFF) {
      for (size_t k = i; k < i + 16; ++k) dst[k] = SearchByte(in[k], fold);
    }
  }
#endif
  for (; i < n; ++i) dst[i] = SearchByte(in[i], fold);
}

// What wxString::Trim takes off the ends of a field.
inline bool TrimmedBlank(wchar_t c) { return c < 127 && iswspace(static_cast<wint_t>(c)); }

}  // namespace

// ---- markers ----

char* vxStringParser::Key::Buffer(size_t n) {
  if (n <= kInline) return inline_;
  long_.resize(n);
  return &long_[0];
}

vxStringParser::Key::Key(const char* marker, bool fold) {
  if (marker == nullptr) marker = "";
  // A marker is made for every call: one pass over it, branch-free.
  const size_t n = strlen(marker);
  unsigned all_bits = 0, upper = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(marker[i]);
    all_bits |= c;
    upper |= static_cast<unsigned char>(c - 'A') < 26u;
  }
  if (all_bits >= 0x80) {
    // Other bytes mean what the C library's locale makes of them, as for
    // any char text turned into a wxString.
    const wxString wide(marker);
    FromChars(wide.wx_str(), wide.length(), fold);
    return;
  }
  length_ = n;
  // Most markers are lower-case already: searched as they are.
  if (!fold || !upper) {
    bytes_ = marker;
    return;
  }
  char* dst = Buffer(n);
  for (size_t i = 0; i < n; ++i) dst[i] = LowerAscii(marker[i]);
  bytes_ = dst;
}

vxStringParser::Key::Key(const wchar_t* marker, bool fold) {
  if (marker == nullptr) marker = L"";
  FromChars(marker, wcslen(marker), fold);
}

vxStringParser::Key::Key(const wxString& marker, bool fold) {
  FromChars(marker.wx_str(), marker.length(), fold);
}

void vxStringParser::Key::FromChars(const wchar_t* chars, size_t n, bool fold) {
  length_ = n;
  char* dst = Buffer(n);
  bytes_ = dst;
  bool ascii = true;
  for (size_t i = 0; i < n; ++i) {
    const wchar_t c = fold ? FoldChar(chars[i]) : chars[i];
    dst[i] = ToByte(c);
    ascii = ascii && static_cast<unsigned>(c) < 0x80;
  }
  ascii_ = ascii;
  if (ascii) return;
  // Bytes alone cannot tell characters outside ASCII apart.
  chars_.resize(n);
  for (size_t i = 0; i < n; ++i) chars_[i] = fold ? FoldChar(chars[i]) : chars[i];
}

// ---- loading ----

vxStringParser::vxStringParser() = default;

vxStringParser::vxStringParser(const wxString& text, bool case_sensitive) {
  ChangeData(text, case_sensitive);
}

vxStringParser::vxStringParser(wxString&& text, bool case_sensitive) {
  ChangeData(std::move(text), case_sensitive);
}

vxStringParser::vxStringParser(const wchar_t* text, size_t length, bool case_sensitive) {
  lent_ = text;
  length_ = text != nullptr ? length : 0;
  Load(case_sensitive);
}

vxStringParser::vxStringParser(const vxStringParser& whole, size_t from, size_t to) {
  to = std::min(to, whole.length_);
  from = std::min(from, to);
  lent_ = whole.Chars() + from;
  length_ = to - from;
  Load(whole.case_sensitive_);
  lent_bytes_ = whole.Bytes().data() + from;
}

vxStringParser::~vxStringParser() {
  // A page's buffers serve the thread's next page.
  vxGiveSpare(own_);
  vxGiveSpare(search_);
}

void vxStringParser::ChangeData(const wxString& text, bool case_sensitive) {
  wxString copy;
  if (text.length() > kSpareMin) vxTakeSpare(copy);
  copy.assign(text);
  ChangeData(std::move(copy), case_sensitive);
}

void vxStringParser::ChangeData(wxString&& text, bool case_sensitive) {
  own_.swap(text);
  vxGiveSpare(text);
  lent_ = nullptr;
  length_ = own_.length();
  Load(case_sensitive);
}

void vxStringParser::Load(bool case_sensitive) {
  case_sensitive_ = case_sensitive;
  lent_copy_.clear();
  lent_copy_made_ = false;
  search_made_ = false;
  lent_bytes_ = nullptr;
  skip_from_ = skip_to_ = 0;
  skipped_.clear();
  skipped_made_ = true;
  position_ = previous_ = 0;
}

const wxString& vxStringParser::GetData() const {
  if (lent_ == nullptr) return own_;
  if (!lent_copy_made_) {
    lent_copy_.assign(lent_, length_);
    lent_copy_made_ = true;
  }
  return lent_copy_;
}

const wxString& vxStringParser::GetSkipped() const {
  if (!skipped_made_) {
    Cut(skip_from_, skip_to_, skipped_);
    skipped_made_ = true;
  }
  return skipped_;
}

std::string_view vxStringParser::Bytes() const {
  if (lent_bytes_ != nullptr) return std::string_view(lent_bytes_, length_);
  if (!search_made_) {
    if (length_ > kSpareMin && search_.capacity() < length_) vxTakeSpare(search_);
    SearchBytes(Chars(), length_, !case_sensitive_, search_);
    search_made_ = true;
  }
  return search_;
}

// ---- searching ----

bool vxStringParser::MatchAt(const Key& m, size_t at) const {
  const std::string_view bytes = Bytes();
  if (at > bytes.size() || bytes.size() - at < m.length()) return false;
  if (memcmp(bytes.data() + at, m.bytes(), m.length()) != 0) return false;
  if (m.ascii()) return true;
  const wchar_t* t = Chars() + at;
  const std::wstring& chars = m.chars();
  for (size_t i = 0; i < m.length(); ++i) {
    const wchar_t c = case_sensitive_ ? t[i] : FoldChar(t[i]);
    if (c != chars[i]) return false;
  }
  return true;
}

// glibc's memmem does not stop at every occurrence of the marker's first
// character, which in HTML ('<') is most of the work of a plain find.
size_t vxStringParser::Find(const Key& m, size_t from, size_t last_start) const {
  const std::string_view bytes = Bytes();
  const char* base = bytes.data();
  const size_t room = bytes.size() - std::min(bytes.size(), m.length());
  const size_t end = last_start < room ? last_start + m.length() : bytes.size();
  for (size_t at = from; at <= end;) {
    const char* hit = FindKeyBytes(base + at, end - at, m.bytes(), m.length());
    if (hit == nullptr) return npos;
    at = static_cast<size_t>(hit - base);
    if (m.ascii() || MatchAt(m, at)) return at;
    ++at;
  }
  return npos;
}

size_t vxStringParser::FindLast(const Key& m, size_t bound) const {
  if (bound < m.length()) return npos;
  const std::string_view bytes = Bytes();
  const std::string_view key(m.bytes(), m.length());
  for (size_t at = bytes.rfind(key, bound - m.length()); at != npos;
       at = at == 0 ? npos : bytes.rfind(key, at - 1))
    if (m.ascii() || MatchAt(m, at)) return at;
  return npos;
}

size_t vxStringParser::FindFirstOf(const Key& marker1, const Key& marker2, bool& first) const {
  const size_t p1 = Find(marker1, position_);
  // Marker 2 only counts where it starts no later than marker 1.
  const size_t p2 = Find(marker2, position_, p1);
  if (p1 == npos && p2 == npos) return npos;
  if (p2 == npos)
    first = true;
  else if (p1 == npos)
    first = false;
  else if (p1 != p2)
    first = p1 < p2;
  else
    first = marker1.length() >= marker2.length();
  return first ? p1 : p2;
}

void vxStringParser::Cut(size_t from, size_t to, wxString& out) const {
  out.assign(Chars() + from, to - from);
}

bool vxStringParser::FieldULong(size_t from, size_t to, bool commas_first,
                                unsigned long& number) const {
  // Commas dropped before the trim may stand among the blanks at the ends.
  auto end_blank = [commas_first](wchar_t c) { return TrimmedBlank(c) || (commas_first && c == L','); };
  const wchar_t* chars = Chars();
  while (from < to && end_blank(chars[from])) ++from;
  while (to > from && end_blank(chars[to - 1])) --to;
  constexpr unsigned long kMax = std::numeric_limits<unsigned long>::max();
  unsigned long value = 0;
  bool digits = false;
  for (size_t i = from; i < to; ++i) {
    const wchar_t c = chars[i];
    if (c == L',') continue;
    if (c < L'0' || c > L'9') return false;
    const unsigned long d = static_cast<unsigned long>(c - L'0');
    if (value > (kMax - d) / 10) return false;
    value = value * 10 + d;
    digits = true;
  }
  if (!digits) return false;
  number = value;
  return true;
}

// ---- moving ----

vxStringParser::State vxStringParser::Save() const {
  return {position_, previous_, skip_from_, skip_to_,
          skip_from_ == kFrozen ? skipped_ : wxString()};
}

void vxStringParser::Restore(const State& s) {
  position_ = s.position;
  previous_ = s.previous;
  if (skip_from_ == s.skip_from && skip_to_ == s.skip_to) return;
  skip_from_ = s.skip_from;
  skip_to_ = s.skip_to;
  skipped_made_ = skip_from_ == kFrozen;
  if (skipped_made_) skipped_ = s.frozen;
}

bool vxStringParser::GoBack() {
  if (previous_ == position_) return false;
  position_ = previous_;
  return true;
}

bool vxStringParser::MoveTo(size_t at) {
  if (at > length_) return false;
  if (at < position_) {
    skip_from_ = skip_to_ = at;
    skipped_made_ = false;
    previous_ = position_;
    position_ = at;
  } else {
    SkipTo(at, at);
  }
  return true;
}

wxString vxStringParser::GetBlock(size_t n) const {
  wxString out;
  if (position_ < length_) Cut(position_, position_ + std::min(n, length_ - position_), out);
  return out;
}

bool vxStringParser::GetToEnd(wxString& out) const {
  if (position_ >= length_) return false;
  Cut(position_, length_, out);
  return true;
}

bool vxStringParser::StartsWithK(const Key& marker) const { return MatchAt(marker, 0); }

bool vxStringParser::StartsWithAtIndexK(const Key& marker) const {
  return length_ > 0 && MatchAt(marker, position_);
}

bool vxStringParser::Find1stPairK(const Key& marker1, const Key& marker2, int& which,
                                  size_t& where) const {
  if (length_ == 0) return false;
  bool first = true;
  const size_t at = FindFirstOf(marker1, marker2, first);
  if (at == npos) return false;
  which = first ? 1 : 2;
  where = at;
  return true;
}

bool vxStringParser::ChopAfterK(const Key& marker, bool at_start) {
  if (length_ == 0 || marker.length() == 0) return false;
  const size_t at = Find(marker, position_);
  if (at == npos) return false;
  const size_t keep = at_start ? at : at + marker.length();
  if (skip_to_ != kFrozen && skip_to_ > keep) {
    GetSkipped();
    skip_from_ = skip_to_ = kFrozen;
  }
  if (lent_ != nullptr)
    lent_copy_made_ = false;
  else
    own_.Truncate(keep);
  length_ = keep;
  if (lent_bytes_ == nullptr) search_.resize(keep);
  return true;
}

bool vxStringParser::Advance(const Key& marker, size_t& found) {
  if (length_ == 0) return false;
  found = Find(marker, position_);
  if (found == npos) return false;
  previous_ = position_;
  position_ = found + marker.length();
  return true;
}

void vxStringParser::SkipTo(size_t at, size_t next) {
  skip_from_ = position_;
  skip_to_ = at;
  skipped_made_ = false;
  previous_ = position_;
  position_ = next;
}

bool vxStringParser::MovePastK(const Key& marker) {
  if (length_ == 0) return false;
  const size_t at = Find(marker, position_);
  if (at == npos) return false;
  SkipTo(at, at + marker.length());
  return true;
}

bool vxStringParser::MovePastTwiceK(const Key& marker) {
  if (length_ == 0) return false;
  const size_t first = Find(marker, position_);
  if (first == npos) return false;
  const size_t second = Find(marker, first + marker.length());
  if (second == npos) return false;
  SkipTo(second, second + marker.length());
  return true;
}

bool vxStringParser::MovePastLimitK(const Key& marker, const Key& limit) {
  if (length_ == 0) return false;
  const size_t lim = Find(limit, position_);
  if (lim == npos) return false;
  const size_t at = Find(marker, position_);
  if (at == npos || at >= lim) return false;
  SkipTo(at, at + marker.length());
  return true;
}

bool vxStringParser::MovePastTwoK(const Key& marker1, const Key& marker2) {
  if (length_ == 0) return false;
  const size_t first = Find(marker1, position_);
  if (first == npos) return false;
  const size_t second = Find(marker2, first + marker1.length());
  if (second == npos) return false;
  SkipTo(second, second + marker2.length());
  return true;
}

bool vxStringParser::MovePastAltK(const Key& marker1, const Key& marker2) {
  if (length_ == 0) return false;
  bool first = true;
  const size_t at = FindFirstOf(marker1, marker2, first);
  if (at == npos) return false;
  SkipTo(at, at + (first ? marker1 : marker2).length());
  return true;
}

bool vxStringParser::GetMovePastK(const Key& marker, wxString& out) {
  const size_t from = position_;
  size_t found;
  if (!Advance(marker, found)) return false;
  Cut(from, found, out);
  return true;
}

bool vxStringParser::GetUptoK(const Key& marker, wxString& out) {
  const size_t from = position_;
  size_t found;
  if (!Advance(marker, found)) return false;
  Cut(from, found, out);
  position_ = found;
  return true;
}

bool vxStringParser::GetMovePastPairK(const Key& marker1, const Key& marker2, wxString& out) {
  if (length_ == 0) return false;
  bool first = true;
  const size_t at = FindFirstOf(marker1, marker2, first);
  if (at == npos) return false;
  Cut(position_, at, out);
  previous_ = position_;
  position_ = at + (first ? marker1 : marker2).length();
  return true;
}

bool vxStringParser::MovePastOrEndK(const Key& marker, wxString& out) {
  if (position_ >= length_) return false;
  if (GetMovePastK(marker, out)) return true;
  Cut(position_, length_, out);
  position_ = length_;
  return true;
}

bool vxStringParser::GetDelimitedK(const Key& start, const Key& end, wxString& out) {
  const size_t from = position_;
  if (!MovePastK(start)) return false;
  if (!GetMovePastK(end, out)) return false;
  previous_ = from;  // GoBack undoes the whole read
  return true;
}

bool vxStringParser::GetDelimitedEndPairK(const Key& start, const Key& end1, const Key& end2,
                                          wxString& out) {
  const size_t from = position_;
  if (!MovePastK(start)) return false;
  if (!GetMovePastPairK(end1, end2, out)) return false;
  previous_ = from;
  return true;
}

bool vxStringParser::SearchEnd(const Key& limit, size_t& end) const {
  if (limit.length() == 0) {
    end = length_ - 1;
    return true;
  }
  const size_t lim = Find(limit, position_);
  if (lim == npos || lim == 0) return false;
  end = lim - 1;
  return true;
}

bool vxStringParser::GetDelimitedFromEndK(const Key& start, const Key& end, wxString& out,
                                          const Key& limit) {
  if (length_ == 0) return false;
  size_t search_end;
  if (!SearchEnd(limit, search_end)) return false;
  const size_t end_at = FindLast(end, std::min(search_end + end.length(), length_));
  if (end_at == npos) return false;
  // The start marker must lie wholly before the end marker, and not before
  // the position: the scanner never moves backwards.
  const size_t start_at = FindLast(start, end_at);
  if (start_at == npos || start_at < position_) return false;
  Cut(start_at + start.length(), end_at, out);
  SkipTo(start_at, end_at + end.length());
  return true;
}

bool vxStringParser::GetAfterLastK(const Key& marker, wxString& out, const Key& limit) {
  if (length_ == 0) return false;
  size_t search_end;
  if (!SearchEnd(limit, search_end)) return false;
  const size_t at = FindLast(marker, std::min(search_end + marker.length(), length_));
  if (at == npos || at < position_) return false;
  const size_t from = std::min(at + marker.length(), search_end + 1);
  Cut(from, search_end + 1, out);
  SkipTo(at, search_end + 1);
  return true;
}

// ---- numbers ----

bool vxStringParser::GetMovePastULongK(const Key& end, unsigned long& number, wxString& error) {
  const State before = Save();
  const size_t from = position_;
  size_t found;
  if (!Advance(end, found)) {
    error = kErrNoEnd;
    return false;
  }
  if (!FieldULong(from, found, false, number)) {
    Restore(before);
    error = kErrNotInteger;
    return false;
  }
  return true;
}

bool vxStringParser::GetDelimitedULongK(const Key& start, const Key& end, unsigned long& number,
                                        wxString& error) {
  const State before = Save();
  if (!MovePastK(start)) {
    error = kErrNoStart;
    return false;
  }
  const size_t from = position_;
  size_t found;
  if (!Advance(end, found)) {
    Restore(before);
    error = kErrNoEnd;
    return false;
  }
  if (!FieldULong(from, found, true, number)) {
    Restore(before);
    error = kErrNotInteger;
    return false;
  }
  previous_ = before.position;
  return true;
}

bool vxStringParser::GetDelimitedFromEndULongK(const Key& start, const Key& end,
                                               unsigned long& number, wxString& error,
                                               const Key& limit) {
  const State before = Save();
  wxString field;
  if (!GetDelimitedFromEndK(start, end, field, limit)) {
    error = kErrNoField;
    return false;
  }
  unsigned long value;
  if (!Count2ULong(Dtrim(field), value)) {
    Restore(before);
    error = kErrNotInteger;
    return false;
  }
  number = value;
  return true;
}
