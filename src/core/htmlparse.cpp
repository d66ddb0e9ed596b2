#include "core/htmlparse.h"

#include <wx/filefn.h>
#include <wx/strconv.h>
#include <wx/textfile.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/utils.h"

namespace htmlparse {

const wxString entity_fname = wxS("html_entities.dat");
std::unique_ptr<wxArrayString> entity_names;
wxString entity_chars;
bool loaded = false;

namespace {

constexpr size_t npos = std::wstring_view::npos;

// Lookup by name: an open-addressing table of views into index_names,
// which is not changed after the table is built.
struct Slot {
  std::wstring_view name;
  wchar_t ch = 0;
  bool used = false;
};
std::vector<std::wstring> index_names;
std::vector<Slot> name_table;

size_t HashName(std::wstring_view name) {
  size_t h = name.size();
  for (wchar_t c : name) h = h * 31 + static_cast<size_t>(c);
  return h ^ (h >> 9);
}

std::wstring_view View(const wxString& s) { return std::wstring_view(s.wx_str(), s.length()); }

bool IsCodePoint(unsigned long v) {
  return v != 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
}

void BuildIndex() {
  index_names.clear();
  for (const wxString& name : *entity_names) index_names.push_back(name.ToStdWstring());
  size_t size = 16;
  while (size < 4 * index_names.size()) size *= 2;
  name_table.assign(size, Slot());
  for (size_t i = 0; i < index_names.size(); ++i) {
    const std::wstring_view name = index_names[i];
    size_t at = HashName(name) & (size - 1);
    while (name_table[at].used && name_table[at].name != name) at = (at + 1) & (size - 1);
    if (name_table[at].used) continue;  // the first of equal names wins
    name_table[at] = {name, static_cast<wchar_t>(entity_chars[i].GetValue()), true};
  }
}

bool LookupName(std::wstring_view name, wchar_t& ch) {
  if (name_table.empty()) return false;
  const size_t mask = name_table.size() - 1;
  for (size_t at = HashName(name) & mask; name_table[at].used; at = (at + 1) & mask) {
    if (name_table[at].name == name) {
      ch = name_table[at].ch;
      return true;
    }
  }
  return false;
}

bool ToChar(std::wstring_view name, wchar_t& ch) {
  if (!loaded) return false;
  if (LookupName(name, ch)) return true;
  if (!name.empty() && name.front() == L'#') name.remove_prefix(1);
  bool hex = false;
  if (!name.empty() && name.front() == L'x') {
    name.remove_prefix(1);
    hex = true;
  }
  unsigned long v;
  if (!Str2ULong(wxString(name.data(), name.size()), v, hex) || !IsCodePoint(v)) return false;
  ch = static_cast<wchar_t>(v);
  return true;
}

bool IsMarkupName(std::wstring_view name) {
  using namespace std::literals;
  if (name.size() < 2 || name.size() > 3) return false;
  return name == L"lt"sv || name == L"gt"sv || name == L"amp"sv || name == L"38"sv ||
         name == L"60"sv || name == L"62"sv;
}

// One declaration line: name between "<!ENTITY" and "CDATA", the decimal
// value between "&# and ;". False for a line that declares nothing usable.
bool ParseDeclaration(const wxString& line, wxString& name, wchar_t& ch) {
  static const wxString kStart = wxS("<!ENTITY");
  if (line.length() < kStart.length() || line.Left(kStart.length()).Upper() != kStart)
    return false;
  const wxString upper = line.Upper();
  const size_t cdata = upper.find(wxS("CDATA"), kStart.length());
  if (cdata == wxString::npos) return false;
  const size_t open = line.find(wxS("\"&#"), cdata + 5);
  if (open == wxString::npos) return false;
  const size_t close = line.find(wxS(";\""), open + 3);
  if (close == wxString::npos) return false;
  unsigned long v;
  if (!Str2ULong(line.Mid(open + 3, close - open - 3), v) || !IsCodePoint(v)) return false;
  name = line.Mid(kStart.length(), cdata - kStart.length());
  Dtrim(name);
  if (name.empty()) return false;
  ch = static_cast<wchar_t>(v);
  return true;
}

}  // namespace

bool LoadEntities() {
  if (!wxFileExists(entity_fname)) return false;
  wxTextFile file;
  if (!file.Open(entity_fname, wxConvISO8859_1)) return false;
  entity_names = std::make_unique<wxArrayString>();
  entity_chars.clear();
  // A damaged declaration is skipped; the others still count.
  for (size_t i = 0; i < file.GetLineCount(); ++i) {
    wxString name;
    wchar_t ch;
    if (!ParseDeclaration(file[i], name, ch)) continue;
    entity_names->Add(name);
    entity_chars += ch;
  }
  file.Close();
  loaded = !entity_names->empty();
  BuildIndex();
  return loaded;
}

bool EntityToChar(const wxString& name, wxUniChar& ch) {
  wchar_t c;
  if (!ToChar(View(name), c)) return false;
  ch = c;
  return true;
}

bool TestEntity(const wxString& name) { return IsMarkupName(View(name)); }

wxString ConvertEntities(const wxString& text, bool keep_markup) {
  const std::wstring_view in = View(text);
  size_t amp = in.find(L'&');
  if (amp == npos) return text;
  wxString out;
  out.reserve(in.size());
  size_t pos = 0;
  for (; amp != npos; amp = in.find(L'&', pos)) {
    out.append(in.data() + pos, amp - pos);
    const size_t semi = in.find(L';', amp + 1);
    if (semi == npos) {
      out += L'&';
      pos = amp + 1;
      break;
    }
    const std::wstring_view name = in.substr(amp + 1, semi - amp - 1);
    pos = semi + 1;
    wchar_t ch;
    if (keep_markup && IsMarkupName(name)) {
      out.append(in.data() + amp, pos - amp);
    } else if (!ToChar(name, ch)) {
      out += L'?';
    } else if (keep_markup && ch == L'<') {
      out.append(L"&lt;", 4);
    } else if (keep_markup && ch == L'>') {
      out.append(L"&gt;", 4);
    } else if (keep_markup && ch == L'&') {
      out.append(L"&amp;", 5);
    } else {
      out += ch;
    }
  }
  out.append(in.data() + pos, in.size() - pos);
  return out;
}

namespace {
// '<', '>' and '"' become entities, and '&' too when asked. Every row of a
// result display escapes its title and link: the text is read in place and
// only copied when it holds one of them.
wxString EscapeMarkup(const wxString& text, bool ampersand) {
  const wchar_t* const in = text.wc_str();
  const size_t n = text.length();
  const auto special = [ampersand](wchar_t c) {
    return c == L'<' || c == L'>' || c == L'"' || (ampersand && c == L'&');
  };
  size_t i = 0;
  while (i < n && !special(in[i])) ++i;
  if (i == n) return text;
  wxString out;
  out.reserve(n + 16);
  out.append(in, i);
  for (; i < n; ++i) {
    switch (in[i]) {
      case L'<': out << L"&lt;"; break;
      case L'>': out << L"&gt;"; break;
      case L'&': out << (ampersand ? L"&amp;" : L"&"); break;
      case L'"': out << L"&quot;"; break;
      default: out << in[i];
    }
  }
  return out;
}
}  // namespace

wxString EscapeText(const wxString& text) { return EscapeMarkup(text, true); }

wxString EscapeAttr(const wxString& url) { return EscapeMarkup(url, false); }

namespace {

bool HoldsUnsafeUrlChar(const wxString& text) {
  for (const wxUniChar uc : text) {
    const wchar_t c = static_cast<wchar_t>(uc.GetValue());
    if (c <= L' ' || (c >= 0x7f && c <= 0x9f) || c == L'"' || c == L'\'' || c == L'<' || c == L'>') return true;
  }
  return false;
}

}  // namespace

bool IsSafePageUrl(const wxString& url) {
  // Decoding hides text: an unknown entity turns all from '&' to the next
  // ';' into one '?'. So the text is checked before and after.
  return !HoldsUnsafeUrlChar(url) && !HoldsUnsafeUrlChar(ConvertEntities(url, false));
}

wxString StripTags(const wxString& text) {
  const std::wstring_view in = View(text);
  const size_t first_lt = in.find(L'<');
  const size_t first_gt = in.find(L'>');
  if (first_lt == npos && first_gt == npos) return text;
  size_t pos = 0;
  if (first_gt != npos && (first_lt == npos || first_gt < first_lt)) pos = first_gt + 1;
  wxString out;
  out.reserve(in.size());
  for (size_t lt = in.find(L'<', pos); lt != npos; lt = in.find(L'<', pos)) {
    out.append(in.data() + pos, lt - pos);
    const size_t gt = in.find(L'>', lt + 1);
    if (gt == npos) return out;  // an unclosed tag swallows the rest
    pos = gt + 1;
  }
  out.append(in.data() + pos, in.size() - pos);
  return out;
}

namespace {
bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsAsciiAlnum(wchar_t c) { return IsAsciiLetter(c) || IsDigit(c); }
bool IsHexDigit(wchar_t c) { return IsDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f'; }

// The character of the entity whose text (without '&' and ';') is `name`.
bool EntityChar(std::wstring_view name, wchar_t& ch) {
  using namespace std::literals;
  if (name.size() > 1 && name.front() == L'#') {
    const bool hex = name[1] == L'x' || name[1] == L'X';
    const std::wstring_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return false;
    unsigned long v = 0;
    for (wchar_t c : digits) {
      if (hex ? !IsHexDigit(c) : !IsDigit(c)) return false;
      v = v * (hex ? 16 : 10) + static_cast<unsigned long>(c <= L'9' ? c - L'0' : (c | 0x20) - L'a' + 10);
    }
    if (!IsCodePoint(v)) return false;
    ch = static_cast<wchar_t>(v);
    return true;
  }
  if (LookupName(name, ch)) return true;
  static const std::pair<std::wstring_view, wchar_t> basic[] = {
      {L"amp"sv, L'&'}, {L"lt"sv, L'<'}, {L"gt"sv, L'>'}, {L"quot"sv, L'"'}, {L"apos"sv, L'\''}};
  for (const auto& entry : basic) {
    if (entry.first != name) continue;
    ch = entry.second;
    return true;
  }
  return false;
}

// Where the entity text starting after the '&' at `amp` ends (its ';'),
// or npos when no entity of the form "name;", "#digits;" or "#xhex;" starts
// there.
size_t EntityEnd(std::wstring_view in, size_t amp) {
  size_t at = amp + 1;
  if (at < in.size() && in[at] == L'#') {
    ++at;
    if (at < in.size() && (in[at] == L'x' || in[at] == L'X')) ++at;
  }
  const size_t start = at;
  while (at < in.size() && IsAsciiAlnum(in[at])) ++at;
  return at > start && at < in.size() && in[at] == L';' ? at : npos;
}

// A '<' that HTML reads as the start of a tag: a letter, '/', '!' or '?'
// follows it.
bool OpensTag(std::wstring_view in, size_t lt) {
  if (lt + 1 >= in.size()) return false;
  const wchar_t c = in[lt + 1];
  return IsAsciiLetter(c) || c == L'/' || c == L'!' || c == L'?';
}
}  // namespace

wxString DecodeEntities(const wxString& text) {
  const std::wstring_view in = View(text);
  size_t amp = in.find(L'&');
  if (amp == npos) return text;
  wxString out;
  out.reserve(in.size());
  size_t pos = 0;
  for (; amp != npos; amp = in.find(L'&', amp + 1)) {
    const size_t semi = EntityEnd(in, amp);
    wchar_t ch = 0;
    if (semi == npos || !EntityChar(in.substr(amp + 1, semi - amp - 1), ch)) continue;
    out.append(in.data() + pos, amp - pos);
    out += ch;
    pos = semi + 1;
    amp = semi;
  }
  out.append(in.data() + pos, in.size() - pos);
  return out;
}

namespace {
// Blanks a one-line text folds into one space: those of HTML, the no-break
// space, and every line break Unicode knows.
bool IsTextBlank(wchar_t c) {
  return IsBlank(c) || c == L'\v' || c == 0x85 || c == 0xA0 || c == 0x2028 || c == 0x2029;
}

// The markup of a tag or comment starting at `from`: it runs to `end` (past
// its '>' or its comment's end; the text's end when it never ends). A run
// of '<' before a tag belongs to the tag, so taking the markup out never
// joins a '<' of the text to a tag's tail. Without markup there, `start`
// is where the run of '<' that is text ends.
struct Markup {
  size_t start = 0;
  size_t end = npos;
};
Markup MarkupAt(std::wstring_view in, size_t from) {
  Markup markup;
  size_t at = from;
  while (at < in.size() && in[at] == L'<' && !OpensTag(in, at)) ++at;
  markup.start = at;
  if (at == in.size() || in[at] != L'<') return markup;
  if (in.compare(at, 4, L"<!--") == 0) {
    // "<!-->" and "<!--->" are whole comments; else the first "-->" or
    // "--!>" ends it.
    markup.end = in.size();
    for (size_t i = at + 4; i < in.size(); ++i) {
      if (in[i] != L'>') continue;
      const bool ends = i == at + 4 || (i == at + 5 && in[i - 1] == L'-') ||
                        (i >= at + 6 && in[i - 1] == L'-' && in[i - 2] == L'-') ||
                        (i >= at + 7 && in[i - 1] == L'!' && in[i - 2] == L'-' && in[i - 3] == L'-');
      if (!ends) continue;
      markup.end = i + 1;
      break;
    }
    return markup;
  }
  const size_t gt = in.find(L'>', at + 1);
  markup.end = gt == npos ? in.size() : gt + 1;
  return markup;
}
}  // namespace

wxString SiteText(const wxString& html) {
  const std::wstring_view in = View(html);
  wxString bare;
  bare.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    if (in[i] != L'<') {
      bare += in[i++];
      continue;
    }
    const Markup markup = MarkupAt(in, i);
    if (markup.end == npos) {
      bare.append(in.data() + i, markup.start - i);
      i = markup.start;
    } else {
      i = markup.end;
    }
  }
  // Decoded before the blanks are folded: an entity may stand for a blank.
  const wxString decoded = DecodeEntities(bare);
  wxString plain;
  plain.reserve(decoded.length());
  bool blank = false;
  for (const wxUniChar uc : decoded) {
    const wchar_t c = static_cast<wchar_t>(uc.GetValue());
    if (IsTextBlank(c)) {
      blank = !plain.empty();
      continue;
    }
    if (blank) plain += L' ';
    blank = false;
    plain += c;
  }
  return plain;
}

wxString ToUTFHtml(const wxString& text) { return ConvertEntities(StripTags(text), true); }

wxString HTML2Text(const wxString& text) { return ConvertEntities(StripTags(text), false); }

wxString UrlEscape(const wxString& text) {
  // One pass gives what replacing the characters one after another ('%'
  // first) gives: no escape produces a character of the list again.
  static const wchar_t kEscaped[] = L"% <>#{}|\\^~[]`;/?:@=&$";
  static const char kHex[] = "0123456789ABCDEF";
  wxString out;
  out.reserve(text.length());
  for (wxUniChar uc : text) {
    const wchar_t c = static_cast<wchar_t>(uc.GetValue());
    if (std::wstring_view(kEscaped).find(c) != npos) {
      out += L'%';
      out += wchar_t(kHex[(c >> 4) & 0xF]);
      out += wchar_t(kHex[c & 0xF]);
    } else {
      out += c;
    }
  }
  return out;
}

wxString GoogleEscape(const wxString& text) {
  wxString plus = text;
  plus.Replace(wxS(" "), wxS("+"));
  return UrlEscape(plus);
}

}  // namespace htmlparse
