#pragma once
// Scans of a page's markup for the judges that look at a whole page before
// any parser does: ASCII markers found in any case, and the elements of one
// kind. Every scan reads the text a bounded number of times, however the
// page is built (a page of openings that never close included), and copies
// nothing.
#include <cstddef>
#include <string>
#include <string_view>

namespace vxmarkup {

constexpr size_t npos = std::string_view::npos;

// Where `marker` starts in `text` at or after `from`, each of its
// characters matched by `same(text character, marker character)`; npos
// when it does not.
template <class Char, class Same>
size_t FindWith(std::basic_string_view<Char> text, std::string_view marker, size_t from, Same same) {
  if (marker.empty() || text.size() < marker.size()) return npos;
  for (size_t i = from; i + marker.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < marker.size() && same(text[i + k], marker[k])) ++k;
    if (k == marker.size()) return i;
  }
  return npos;
}

// Where the ASCII `marker` starts in `text` at or after `from`, in any case;
// npos when it does not.
template <class Char>
size_t FindNoCase(std::basic_string_view<Char> text, std::string_view marker, size_t from = 0) {
  return FindWith(text, marker, from, [](Char c, char ascii) {
    const auto lower = [](long x) { return (x >= 'A' && x <= 'Z') ? x - 'A' + 'a' : x; };
    return lower(static_cast<long>(c)) == lower(static_cast<unsigned char>(ascii));
  });
}

// Where `marker` starts in `text` at or after `from`, exactly as written
// (bytes of a UTF-8 text, or ASCII); npos when it does not.
template <class Char>
size_t Find(std::basic_string_view<Char> text, std::string_view marker, size_t from = 0) {
  return FindWith(text, marker, from,
                  [](Char c, char m) { return c == static_cast<Char>(static_cast<unsigned char>(m)); });
}

// Where the first tag that opens an element named `name` ("<title" followed
// by a blank, '>' or '/') starts at or after `from`; npos when none does.
template <class Char>
size_t FindOpening(std::basic_string_view<Char> text, std::string_view name, size_t from = 0) {
  const std::string marker = "<" + std::string(name);
  for (size_t at = FindNoCase(text, marker, from); at != npos; at = FindNoCase(text, marker, at + 1)) {
    const size_t after = at + marker.size();
    if (after == text.size()) return at;
    const Char next = text[after];
    if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '\f')
      return at;
  }
  return npos;
}

// Calls `test` with every element named `name` in turn: the text from its
// opening tag to its first closing tag, or to the end of the text when it
// never closes (an opening inside it belongs to it), until `test` answers
// true. True when it did.
template <class Char, class Test>
bool AnyElement(std::basic_string_view<Char> text, std::string_view name, Test test) {
  const std::string close = "</" + std::string(name);
  for (size_t at = FindOpening(text, name); at != npos;) {
    const size_t end = FindNoCase(text, close, at);
    if (test(text.substr(at, (end == npos ? text.size() : end) - at))) return true;
    if (end == npos) return false;
    at = FindOpening(text, name, end + close.size());
  }
  return false;
}

}  // namespace vxmarkup
