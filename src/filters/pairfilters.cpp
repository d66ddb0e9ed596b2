/*
 * Implements the matching and storage of the pairing filters. A filter holds flags, separator
 * characters, special patterns and namesets, which it writes and reads either as file lines
 * (AddRestToFile, ReadRestFromFile) or as one field line (FromString, ToString), in the same order
 * both ways. MainMatch tries each special pattern first, then pairs namesets through
 * MatchMultiple* and DoMatch*. Those call LookForPair*, which build every separator and order
 * variant through PairOrder and SingleSepOrder, and each pattern goes through FriendChecked to one
 * element match. The usetokens flag picks the text path or the token path for the whole test.
 */
#include "filters/pairfilters.h"

#include <wx/crt.h>
#include <wx/debug.h>
#include <wx/textfile.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "core/recordio.h"
#include "core/tokenize.h"
#include "core/urlbase.h"
#include "core/utils.h"
#include "filters/exprelems.h"

namespace {

const wxString kReadContext = "vxPairFilterCore::ReadRestFromFile";
// Appended to a built pattern to make its friendship form, so the pattern "Buffy/Spike" is also
// looked for as "Buffy/Spike friendship".
const wxString kFriendship = " friendship";

// Whether a word equals a name but for case: same length, characters
// equal once folded as expressions fold them (not by the user's locale).
bool SameNoCase(std::wstring_view word, const wxString& name) {
  // Differing lengths settle it at once, and equal lengths keep the index walk below inside both
  // strings.
  if (word.size() != name.length()) return false;
  const wchar_t* n = name.wc_str();
  for (size_t i = 0; i < word.size(); ++i) {
    if (FoldChar(word[i]) != FoldChar(n[i])) return false;
  }
  return true;
}

// The non-empty trimmed items of a ";" list; "a;;b" and "Buffy;" hold no
// empty name, so matching never meets one.
wxArrayString SplitItems(const wxString& text) {
  wxArrayString items;
  std::unique_ptr<wxArrayString> split(ListToStrArr(text, ";", true));
  if (!split) return items;
  for (const wxString& item : *split) {
    if (!item.empty()) items.Add(item);
  }
  return items;
}

// The pattern, and with nofriend also the pattern + " friendship", through
// the matcher of one mode.
template <class Matches>
bool FriendChecked(const wxString& pattern, const vxPF_flaghold& flags, Matches matches) {
  // The plain pattern must match first. With nofriend, its friendship form must then not match, so
  // a text holding "Buffy/Spike friendship" fails for "Buffy/Spike" even though the plain pattern
  // is found in it.
  if (!matches(pattern)) return false;
  return !flags.nofriend || !matches(pattern + kFriendship);
}

// The separator orders shared by both modes: a+sep+b, b+sep+a, then with
// spacesep the same with one space on each side of sep.
template <class Pattern>
bool SingleSepOrder(const wxString& a, const wxString& b, wxUniChar sep,
                    const vxPF_flaghold& flags, Pattern pattern) {
  // The separator becomes a one-character string. With a "Buffy", b "Spike" and '/', the tries are
  // "Buffy/Spike" and "Spike/Buffy", then with spacesep "Buffy / Spike" and "Spike / Buffy".
  const wxString plain(sep);
  if (pattern(a + plain + b) || pattern(b + plain + a)) return true;
  if (!flags.spacesep) return false;
  const wxString spaced = " " + plain + " ";
  return pattern(a + spaced + b) || pattern(b + spaced + a);
}

// Each separator in turn, then the names written together.
template <class Single, class Pattern>
bool PairOrder(const wxString& a, const wxString& b, const wxString& separators,
               const vxPF_flaghold& flags, Single single, Pattern pattern) {
  // An empty name would make a + b equal to the other name alone, so the nosep test could pass on
  // one name; SplitItems keeps empty names out of the namesets.
  wxASSERT_MSG(!a.empty() && !b.empty(), "pairing names are never empty");
  // The first separator that matches ends the search; the default "/&X+" gives up to four
  // separator tries before the written-together forms.
  for (wxUniChar sep : separators) {
    if (single(sep)) return true;
  }
  return flags.nosep && (pattern(a + b) || pattern(b + a));
}

}  // namespace

// ---- flags ----

wxString vxPF_flaghold::ToString() const {
  return Bool2Str(usetokens) + ";" + Bool2Str(spacesep) + ";" + Bool2Str(nofriend) + ";" +
         Bool2Str(nosep);
}

bool vxPF_flaghold::FromString(const wxString& text) {
  vxLineParse fields(text);
  if (fields.Num() != 4) return false;
  bool* targets[4] = {&usetokens, &spacesep, &nofriend, &nosep};
  for (size_t i = 0; i < 4; ++i) {
    if (!fields.BoolVal(i, *targets[i])) return false;
  }
  return true;
}

// ---- matching functions ----

bool StripDuplicateChars(wxString& text) {
  // Trimming first keeps a leading or trailing space from becoming a separator, so " /&/X " leaves
  // "/&X".
  Dtrim(text);
  wxString kept;
  for (wxUniChar c : text) {
    if (kept.Find(c) == wxNOT_FOUND) kept += c;
  }
  text = kept;
  return !text.empty();
}

bool LookForPatternString(const wxString& text, const wxString& pattern,
                          const vxPF_flaghold& flags) {
  wxASSERT_MSG(!flags.usetokens, "text matching with the token flag set");
  return FriendChecked(pattern, flags, [&text](const wxString& p) {
    return vxSubstringElem(p, false, false).Match(text);
  });
}

bool LookForPairSingleString(const wxString& text, const wxString& a, const wxString& b,
                             wxUniChar sep, const vxPF_flaghold& flags) {
  return SingleSepOrder(a, b, sep, flags, [&](const wxString& p) {
    return LookForPatternString(text, p, flags);
  });
}

bool LookForPairString(const wxString& text, const wxString& a, const wxString& b,
                       const wxString& separators, const vxPF_flaghold& flags) {
  if (text.empty()) return false;
  return PairOrder(
      a, b, separators, flags,
      [&](wxUniChar sep) { return LookForPairSingleString(text, a, b, sep, flags); },
      [&](const wxString& p) { return LookForPatternString(text, p, flags); });
}

bool LookForPatternToken(vxTextWords& tokens, const wxString& pattern,
                         const vxPF_flaghold& flags) {
  wxASSERT_MSG(flags.usetokens, "token matching without the token flag");
  return FriendChecked(pattern, flags, [&tokens](const wxString& p) {
    return vxTokenMElem(p, false, false).Match(tokens);
  });
}

bool LookForPairSingleToken(vxTextWords& tokens, const wxString& a, const wxString& b,
                            wxUniChar sep, const vxPF_flaghold& flags) {
  // Both token pair functions return false at once for no words, since each can be called on its
  // own.
  if (tokens.Count() == 0) return false;
  return SingleSepOrder(a, b, sep, flags, [&](const wxString& p) {
    return LookForPatternToken(tokens, p, flags);
  });
}

bool LookForPairToken(vxTextWords& tokens, const wxString& a, const wxString& b,
                      const wxString& separators, const vxPF_flaghold& flags) {
  if (tokens.Count() == 0) return false;
  return PairOrder(
      a, b, separators, flags,
      [&](wxUniChar sep) { return LookForPairSingleToken(tokens, a, b, sep, flags); },
      [&](const wxString& p) { return LookForPatternToken(tokens, p, flags); });
}

// ---- vxPairFilterCore ----

vxPairFilterCore::vxPairFilterCore() : separators("/&X+") {}

vxPairFilterCore::vxPairFilterCore(const vxPairFilterCore& src)
    : vxBaseFilter(),
      flags(src.flags),
      separators(src.separators),
      specials(src.specials),
      namedata(src.namedata) {}

vxPairFilterCore::~vxPairFilterCore() = default;

// Writes 4 + n lines for n namesets, the number ExtraLines reports. The count line is a plain
// number and the text lines are escaped.
bool vxPairFilterCore::AddRestToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  auto add = [file](const wxString& text) {
    file->AddLine(EscapeNL(text, IO_DELIMS), wxTextFileType_Unix);
  };
  add(flags.ToString());
  add(separators);
  add(GetSpecials());
  file->AddLine(SInt2Str(namedata.size()), wxTextFileType_Unix);
  for (size_t i = 0; i < namedata.size(); ++i) add(GetNameset(i));
  return true;
}

// Reads the lines AddRestToFile writes, in the same order. A failed read returns false as it is,
// and a malformed line returns the result of BuildError.
bool vxPairFilterCore::ReadRestFromFile(vxFileReader* reader) {
  wxString line;
  if (!reader->ReadUnEsc(line, kReadContext)) return false;
  if (!flags.FromString(line)) return reader->BuildError("The flags line is incorrect");
  if (!reader->ReadUnEsc(line, kReadContext)) return false;
  if (!SetSeparators(line)) return reader->BuildError("The separators are wrong!");
  if (!reader->ReadUnEsc(line, kReadContext)) return false;
  // The result is ignored, so an empty specials line is accepted.
  AddSpecials(line);
  unsigned long count = 0;
  if (!reader->ReadULong(count, kReadContext)) return false;
  // Each nameset is read before it is stored: the count sizes nothing.
  for (unsigned long i = 0; i < count; ++i) {
    if (!reader->ReadUnEsc(line, kReadContext)) return false;
    if (!AddNameset(line)) return reader->BuildError("Nameset empty or wrong are wrong!");
  }
  return true;
}

bool vxPairFilterCore::IsEmpty() const { return specials.IsEmpty() && namedata.empty(); }

// Field layout is 0 flags, 1 separators, 2 specials, 3 nameset count, then the namesets. With 7
// fields a count up to 3 is accepted, and fields past 4 + count are ignored.
bool vxPairFilterCore::FromString(const wxString& text) {
  vxLineParse fields(text);
  const size_t count = fields.Num();
  if (count < 4) return false;
  if (!flags.FromString(fields.UnEscStr(0))) return false;
  if (!SetSeparators(fields.UnEscStr(1))) return false;
  AddSpecials(fields.UnEscStr(2));
  unsigned long sets = 0;
  if (!fields.SIntVal(3, sets)) return false;
  // Compared this way round so that a huge count cannot wrap.
  if (sets > count - 4) return false;
  for (size_t i = 0; i < sets; ++i) {
    if (!AddNameset(fields.UnEscStr(4 + i))) return false;
  }
  return IsValid();
}

wxString vxPairFilterCore::ToString() const {
  vxOutString line;
  line << flags.ToString() << separators << GetSpecials()
       << static_cast<unsigned long>(namedata.size());
  for (size_t i = 0; i < namedata.size(); ++i) line << GetNameset(i);
  return line;
}

int vxPairFilterCore::GetFilType() const { return 2; }

// One line each for flags, separators, specials and the count, plus one per nameset: 3 namesets
// give 7.
unsigned vxPairFilterCore::ExtraLines() const {
  return static_cast<unsigned>(namedata.size()) + 4;
}

bool vxPairFilterCore::SetSeparators(const wxString& text) {
  separators = text;
  return StripDuplicateChars(separators);
}

bool vxPairFilterCore::AddSpecials(const wxString& text) {
  specials = SplitItems(text);
  return !specials.IsEmpty();
}

wxString vxPairFilterCore::GetSpecials() const { return StrArrToList(&specials, ";"); }

bool vxPairFilterCore::AddNameset(const wxString& text) {
  wxArrayString names = SplitItems(text);
  if (names.IsEmpty()) return false;
  namedata.push_back(names);
  return true;
}

wxString vxPairFilterCore::GetNameset(size_t index) const {
  wxASSERT_MSG(index < namedata.size(), "nameset index past the end");
  if (index >= namedata.size()) return wxString();
  return StrArrToList(&namedata[index], ";");
}

bool vxPairFilterCore::MainMatch(const vxBasePD& item, size_t lastStart) const {
  // Pairs start from namesets up to lastStart, and never from the last one.
  const size_t starts = namedata.size() < 2 ? 0 : std::min(lastStart, namedata.size() - 2) + 1;
  if (flags.usetokens) {
    vxTextWords& tokens = item.GetTokSummary();
    if (MatchSpecialsToken(tokens)) return true;
    for (size_t s = 0; s < starts; ++s) {
      if (MatchMultipleToken(tokens, s)) return true;
    }
    return false;
  }
  // Specials are tested against the description as it stands. The case-folded copy used by the
  // pair tests is made once, and only when some pair can start.
  const wxString& text = item.GetDescription();
  if (MatchSpecialsString(text)) return true;
  if (starts == 0) return false;
  const wxString lowtext = FoldCase(text);
  for (size_t s = 0; s < starts; ++s) {
    if (MatchMultipleString(lowtext, s)) return true;
  }
  return false;
}

bool vxPairFilterCore::MatchSpecialsString(const wxString& text) const {
  for (const wxString& pattern : specials) {
    if (LookForPatternString(text, pattern, flags)) return true;
  }
  return false;
}

bool vxPairFilterCore::MatchSpecialsToken(vxTextWords& tokens) const {
  for (const wxString& pattern : specials) {
    if (LookForPatternToken(tokens, pattern, flags)) return true;
  }
  return false;
}

bool vxPairFilterCore::MatchMultipleString(const wxString& text, size_t s) const {
  // Nameset s is paired once with each later nameset. Both name orders are built inside the
  // pattern functions, so t never needs to run below s.
  for (size_t t = s + 1; t < namedata.size(); ++t) {
    if (DoMatchString(text, s, t)) return true;
  }
  return false;
}

bool vxPairFilterCore::MatchMultipleToken(vxTextWords& tokens, size_t s) const {
  for (size_t t = s + 1; t < namedata.size(); ++t) {
    if (DoMatchToken(tokens, s, t)) return true;
  }
  return false;
}

bool vxPairFilterCore::DoMatchString(const wxString& lowtext, size_t s, size_t t) const {
  wxASSERT_MSG(s < t && t < namedata.size(), "nameset indexes out of order");
  for (const wxString& a : namedata[s]) {
    // A name of nameset s that occurs nowhere in the folded text cannot be part of a pair, so no
    // pattern is built for it.
    if (lowtext.Find(FoldCase(a)) == wxNOT_FOUND) continue;
    for (const wxString& b : namedata[t]) {
      if (LookForPairString(lowtext, a, b, separators, flags)) return true;
    }
  }
  return false;
}

bool vxPairFilterCore::DoMatchToken(vxTextWords& tokens, size_t s, size_t t) const {
  wxASSERT_MSG(s < t && t < namedata.size(), "nameset indexes out of order");
  const size_t count = tokens.Count();
  if (count == 0) return false;
  for (const wxString& a : namedata[s]) {
    bool named = false;
    // Some word must equal name a, ignoring case, before any pattern with a is tried; the loop
    // stops at the first such word.
    for (size_t i = 0; i < count && !named; ++i) named = SameNoCase(tokens.Word(i), a);
    if (!named) continue;
    for (const wxString& b : namedata[t]) {
      if (LookForPairToken(tokens, a, b, separators, flags)) return true;
    }
  }
  return false;
}
