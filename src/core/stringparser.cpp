#include "core/stringparser.h"

#include <string.h>

#include <algorithm>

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

// The search bytes of a text. The first pass has no calls and no early
// exits, so it vectorises; pages are mostly ASCII. `out` keeps its buffer,
// so reloading a scanner with pages of similar size allocates nothing.
void SearchBytes(const wxString& text, bool fold, std::string& out) {
  const size_t n = text.length();
  out.resize(n);
  const wchar_t* in = text.wx_str();
  char* dst = &out[0];
  const unsigned shift = fold ? unsigned(L'a' - L'A') : 0u;
  unsigned all_bits = 0;  // an OR, not a flag: that keeps the loop vectorised
  for (size_t i = 0; i < n; ++i) {
    const unsigned u = static_cast<unsigned>(in[i]);
    all_bits |= u;
    const unsigned lower = (u - unsigned(L'A')) < 26u ? u + shift : u;
    dst[i] = static_cast<char>(u < 0x80 ? lower : (0x80 | (u & 0x7F)));
  }
  if (fold && all_bits >= 0x80) {
    for (size_t i = 0; i < n; ++i)
      if (static_cast<unsigned>(in[i]) >= 0x80) dst[i] = ToByte(FoldNonAscii(in[i]));
  }
}

}  // namespace

vxStringParser::vxStringParser() = default;

vxStringParser::vxStringParser(const wxString& text, bool case_sensitive) {
  ChangeData(text, case_sensitive);
}

void vxStringParser::ChangeData(const wxString& text, bool case_sensitive) {
  text_ = text;
  case_sensitive_ = case_sensitive;
  SearchBytes(text, !case_sensitive, search_);
  skipped_.clear();
  position_ = previous_ = 0;
  has_text_ = !text.empty();
}

vxStringParser::Marker vxStringParser::Prepare(const wxString& marker) const {
  Marker m;
  m.chars.assign(marker.wx_str(), marker.length());
  m.bytes.resize(m.chars.size());
  for (size_t i = 0; i < m.chars.size(); ++i) {
    if (!case_sensitive_) m.chars[i] = FoldChar(m.chars[i]);
    m.bytes[i] = ToByte(m.chars[i]);
    m.ascii = m.ascii && static_cast<unsigned>(m.chars[i]) < 0x80;
  }
  return m;
}

bool vxStringParser::MatchAt(const Marker& m, size_t at) const {
  if (at > search_.size() || search_.size() - at < m.length()) return false;
  if (search_.compare(at, m.length(), m.bytes) != 0) return false;
  if (m.ascii) return true;
  const wchar_t* t = text_.wx_str() + at;
  for (size_t i = 0; i < m.length(); ++i) {
    const wchar_t c = case_sensitive_ ? t[i] : FoldChar(t[i]);
    if (c != m.chars[i]) return false;
  }
  return true;
}

// glibc's memmem does not stop at every occurrence of the marker's first
// character, which in HTML ('<') is most of the work of a plain find.
size_t vxStringParser::Find(const Marker& m, size_t from) const {
  const char* base = search_.data();
  for (size_t at = from; at <= search_.size();) {
    const void* hit = memmem(base + at, search_.size() - at, m.bytes.data(), m.bytes.size());
    if (hit == nullptr) return npos;
    at = static_cast<size_t>(static_cast<const char*>(hit) - base);
    if (m.ascii || MatchAt(m, at)) return at;
    ++at;
  }
  return npos;
}

size_t vxStringParser::FindLast(const Marker& m, size_t bound) const {
  if (bound < m.length()) return npos;
  const std::string_view bytes(search_);
  for (size_t at = bytes.rfind(m.bytes, bound - m.length()); at != npos;
       at = at == 0 ? npos : bytes.rfind(m.bytes, at - 1))
    if (m.ascii || MatchAt(m, at)) return at;
  return npos;
}

wxString vxStringParser::Cut(size_t from, size_t to) const {
  return wxString(text_.wx_str() + from, to - from);
}

void vxStringParser::Restore(const State& s) {
  position_ = s.position;
  previous_ = s.previous;
  skipped_ = s.skipped;
}

bool vxStringParser::GoBack() {
  if (previous_ == position_) return false;
  position_ = previous_;
  return true;
}

wxString vxStringParser::GetBlock(size_t n) const {
  if (position_ >= text_.length()) return wxString();
  return Cut(position_, position_ + std::min(n, text_.length() - position_));
}

bool vxStringParser::GetToEnd(wxString& out) const {
  if (!has_text_ || position_ >= text_.length()) return false;
  out = Cut(position_, text_.length());
  return true;
}

bool vxStringParser::StartsWith(const wxString& marker) const {
  return MatchAt(Prepare(marker), 0);
}

bool vxStringParser::StartsWithAtIndex(const wxString& marker) const {
  return has_text_ && MatchAt(Prepare(marker), position_);
}

bool vxStringParser::Find1stPair(const wxString& marker1, const wxString& marker2, int& which,
                                 size_t& where) const {
  if (!has_text_) return false;
  const size_t p1 = Find(marker1, position_);
  const size_t p2 = Find(marker2, position_);
  if (p1 == npos && p2 == npos) return false;
  bool first;
  if (p2 == npos)
    first = true;
  else if (p1 == npos)
    first = false;
  else if (p1 != p2)
    first = p1 < p2;
  else
    first = marker1.length() >= marker2.length();
  which = first ? 1 : 2;
  where = first ? p1 : p2;
  return true;
}

bool vxStringParser::ChopAfter(const wxString& marker, bool at_start) {
  if (!has_text_ || marker.empty()) return false;
  const size_t at = Find(marker, position_);
  if (at == npos) return false;
  const size_t keep = at_start ? at : at + marker.length();
  text_.Truncate(keep);
  search_.resize(keep);
  has_text_ = keep > 0;
  return true;
}

bool vxStringParser::Advance(const wxString& marker, size_t& found) {
  if (!has_text_) return false;
  found = Find(marker, position_);
  if (found == npos) return false;
  previous_ = position_;
  position_ = found + marker.length();
  return true;
}

void vxStringParser::SkipTo(size_t at, size_t next) {
  skipped_ = Cut(position_, at);
  previous_ = position_;
  position_ = next;
}

bool vxStringParser::MovePast(const wxString& marker) { return GetMovePast(marker, skipped_); }

bool vxStringParser::MovePastTwice(const wxString& marker) {
  if (!has_text_) return false;
  const Marker key = Prepare(marker);
  const size_t first = Find(key, position_);
  if (first == npos) return false;
  const size_t second = Find(key, first + key.length());
  if (second == npos) return false;
  SkipTo(second, second + key.length());
  return true;
}

bool vxStringParser::MovePastLimit(const wxString& marker, const wxString& limit) {
  if (!has_text_) return false;
  const size_t lim = Find(limit, position_);
  if (lim == npos) return false;
  const size_t at = Find(marker, position_);
  if (at == npos || at >= lim) return false;
  SkipTo(at, at + marker.length());
  return true;
}

bool vxStringParser::MovePastTwo(const wxString& marker1, const wxString& marker2) {
  if (!has_text_) return false;
  const size_t first = Find(marker1, position_);
  if (first == npos) return false;
  const size_t second = Find(marker2, first + marker1.length());
  if (second == npos) return false;
  SkipTo(second, second + marker2.length());
  return true;
}

bool vxStringParser::MovePastAlt(const wxString& marker1, const wxString& marker2) {
  return GetMovePastPair(marker1, marker2, skipped_);
}

bool vxStringParser::GetMovePast(const wxString& marker, wxString& out) {
  const size_t from = position_;
  size_t found;
  if (!Advance(marker, found)) return false;
  out = Cut(from, found);
  return true;
}

bool vxStringParser::GetUpto(const wxString& marker, wxString& out) {
  const size_t from = position_;
  size_t found;
  if (!Advance(marker, found)) return false;
  out = Cut(from, found);
  position_ = found;
  return true;
}

bool vxStringParser::GetMovePastPair(const wxString& marker1, const wxString& marker2,
                                     wxString& out) {
  int which;
  size_t where;
  if (!Find1stPair(marker1, marker2, which, where)) return false;
  out = Cut(position_, where);
  previous_ = position_;
  position_ = where + (which == 1 ? marker1 : marker2).length();
  return true;
}

bool vxStringParser::MovePastOrEnd(const wxString& marker, wxString& out) {
  if (!has_text_ || position_ >= text_.length()) return false;
  if (GetMovePast(marker, out)) return true;
  out = Cut(position_, text_.length());
  position_ = text_.length();
  return true;
}

bool vxStringParser::GetDelimited(const wxString& start, const wxString& end, wxString& out) {
  const size_t from = position_;
  if (!MovePast(start)) return false;
  if (!GetMovePast(end, out)) return false;
  previous_ = from;  // GoBack undoes the whole read
  return true;
}

bool vxStringParser::GetDelimitedEndPair(const wxString& start, const wxString& end1,
                                         const wxString& end2, wxString& out) {
  const size_t from = position_;
  if (!MovePast(start)) return false;
  if (!GetMovePastPair(end1, end2, out)) return false;
  previous_ = from;
  return true;
}

bool vxStringParser::SearchEnd(const wxString& limit, size_t& end) const {
  if (limit.empty()) {
    end = text_.length() - 1;
    return true;
  }
  const size_t lim = Find(limit, position_);
  if (lim == npos || lim == 0) return false;
  end = lim - 1;
  return true;
}

bool vxStringParser::GetDelimitedFromEnd(const wxString& start, const wxString& end,
                                         wxString& out, const wxString& limit) {
  if (!has_text_) return false;
  size_t search_end;
  if (!SearchEnd(limit, search_end)) return false;
  const Marker end_key = Prepare(end);
  const size_t end_at = FindLast(end_key, std::min(search_end + end_key.length(), search_.size()));
  if (end_at == npos) return false;
  // The start marker must lie wholly before the end marker, and not before
  // the position: the scanner never moves backwards.
  const Marker start_key = Prepare(start);
  const size_t start_at = FindLast(start_key, end_at);
  if (start_at == npos || start_at < position_) return false;
  out = Cut(start_at + start_key.length(), end_at);
  SkipTo(start_at, end_at + end_key.length());
  return true;
}

bool vxStringParser::GetAfterLast(const wxString& marker, wxString& out, const wxString& limit) {
  if (!has_text_) return false;
  size_t search_end;
  if (!SearchEnd(limit, search_end)) return false;
  const Marker key = Prepare(marker);
  const size_t at = FindLast(key, std::min(search_end + key.length(), search_.size()));
  if (at == npos || at < position_) return false;
  const size_t from = std::min(at + key.length(), search_end + 1);
  out = Cut(from, search_end + 1);
  SkipTo(at, search_end + 1);
  return true;
}

bool vxStringParser::GetMovePastULong(const wxString& end, unsigned long& number,
                                      wxString& error) {
  const State before = Save();
  wxString field;
  if (!GetMovePast(end, field)) {
    error = kErrNoEnd;
    return false;
  }
  if (!Str2ULongC(Dtrim(field), number)) {
    Restore(before);
    error = kErrNotInteger;
    return false;
  }
  return true;
}

bool vxStringParser::GetDelimitedULong(const wxString& start, const wxString& end,
                                       unsigned long& number, wxString& error) {
  const State before = Save();
  if (!MovePast(start)) {
    error = kErrNoStart;
    return false;
  }
  wxString field;
  if (!GetMovePast(end, field)) {
    Restore(before);
    error = kErrNoEnd;
    return false;
  }
  field.Replace(wxS(","), wxEmptyString);
  if (!Str2ULongC(Dtrim(field), number)) {
    Restore(before);
    error = kErrNotInteger;
    return false;
  }
  previous_ = before.position;
  return true;
}

bool vxStringParser::GetDelimitedFromEndULong(const wxString& start, const wxString& end,
                                              unsigned long& number, wxString& error,
                                              const wxString& limit) {
  const State before = Save();
  wxString field;
  if (!GetDelimitedFromEnd(start, end, field, limit)) {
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
