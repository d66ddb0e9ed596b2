/*
 * Reads names byte by byte as UTF-8 through vxNextNameChar, which showing and comparing share.
 * Bytes that start no valid sequence show as "\xNN" and sort above every character. The path
 * helpers split on '/'.
 */
#include "mirror/mirrornames.h"

#include "core/utils.h"

char32_t vxNextNameChar(const std::string& s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  char32_t c = 0;
  // An ASCII byte is its own character, one byte long.
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  // C0, C1 and F5 to FF never lead a valid sequence: length stays 0 and the byte is invalid.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  }
  // A sequence cut off by the end of the string is invalid.
  bool valid = length > 0 && i + length <= s.size();
  for (size_t k = 1; valid && k < length; ++k) {
    valid = (byte(i + k) & 0xC0) == 0x80;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are no characters.
  static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // For example, E0 80 80 decodes to 0, below 0x800, so it is overlong and rejected.
  if (valid && (c < smallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) valid = false;
  if (!valid) {
    ++i;
    // For example, a lone 0xFF becomes 0x1100FF, shown as "\xFF", and moves on by one byte only.
    return 0x110000 + lead;
  }
  i += length;
  return c;
}

namespace {
// The fixed rules the filters fold by, whatever the user's locale.
char32_t FoldCase(char32_t c) {
  // Values from 0x110000 up are raw bytes and pass unfolded.
  return c < 0x110000 ? static_cast<char32_t>(FoldChar(static_cast<wchar_t>(c))) : c;
}
}  // namespace

wxString vxShownName(const std::string& s) {
  wxString shown;
  for (size_t i = 0; i < s.size();) {
    const char32_t c = vxNextNameChar(s, i);
    if (c < 0x110000)
      shown += wxUniChar(static_cast<wxUint32>(c));
    else
      shown += wxString::Format("\\x%02X", static_cast<unsigned>(c - 0x110000));
  }
  return shown;
}

int vxCompareNames(const std::string& a, const std::string& b, bool fold) {
  size_t ia = 0;
  size_t ib = 0;
  while (ia < a.size() && ib < b.size()) {
    char32_t ca = vxNextNameChar(a, ia);
    char32_t cb = vxNextNameChar(b, ib);
    if (ca == cb) continue;
    if (fold) {
      ca = FoldCase(ca);
      cb = FoldCase(cb);
      if (ca == cb) continue;
    }
    // For example, "a/" against "a.txt" meets '/' against '.' and gives -1, though '.' has the
    // lower code.
    if (ca == '/') return -1;
    if (cb == '/') return 1;
    return ca < cb ? -1 : 1;
  }
  // A name that is a prefix of the other sorts first: "a" before "a/".
  if (ia == a.size()) return ib == b.size() ? 0 : -1;
  return 1;
}

std::string vxBarePath(const std::string& path) {
  std::string bare = path;
  while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  return bare;
}

std::string vxFolderOf(const std::string& name) {
  const size_t slash = vxBarePath(name).rfind('/');
  // For example, "a/b/" is bare "a/b" with its last '/' at 1, giving "a/". A name with no '/',
  // like "c", gives "".
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// For example, "a/b/" gives "b/".
std::string vxOwnName(const std::string& name) { return name.substr(vxFolderOf(name).size()); }
