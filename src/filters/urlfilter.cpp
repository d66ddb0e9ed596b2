/*
 * Filters items by URL with two optional wildcard lists: the URL must match an include pattern,
 * unless there is no include list, and must match no exclude pattern. Patterns are kept without
 * their scheme and tried under http and, when the https flag is set, under https too; with
 * case_insensitive both sides are lowered. The filter is written either as three file lines
 * (flags, includes, excludes) or as one semicolon text, and each load sets exclude_only from
 * whether an include list exists.
 */
#include "filters/urlfilter.h"

#include <memory>

#include "core/recordio.h"
#include "core/tracelog.h"
#include "core/urlbase.h"
#include "core/utils.h"

namespace {

wxArrayString* CopyList(const std::unique_ptr<wxArrayString>& list) {
  return list ? new wxArrayString(*list) : nullptr;
}

size_t CountOf(const wxArrayString* list) { return list ? list->GetCount() : 0; }
size_t CountOf(const std::unique_ptr<wxArrayString>& list) { return CountOf(list.get()); }

// Patterns may be pasted with their scheme; the masks add it themselves.
wxString StripScheme(const wxString& pattern) {
  const wxString lowered = pattern.Lower();
  if (lowered.StartsWith("http://")) return pattern.Mid(7);
  if (lowered.StartsWith("https://")) return pattern.Mid(8);
  return pattern;
}

}  // namespace

vxUrlFilter::vxUrlFilter() { validdata = true; }

vxUrlFilter::vxUrlFilter(const vxUrlFilter& src)
    : vxFilterLeaf(),
      includes(CopyList(src.includes)),
      exclude_only(src.exclude_only),
      excludes(CopyList(src.excludes)),
      case_insensitive(src.case_insensitive),
      https(src.https) {
  SetName(src.GetName() + ", copy");
  SetDescription(src.GetDescription());
  validdata = src.validdata;
}

vxUrlFilter::~vxUrlFilter() = default;

bool vxUrlFilter::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString flags;
  // The flag order here is the order in which ReadRestFromFile reads them back.
  flags << exclude_only << case_insensitive << https;
  file->AddLine(flags, wxTextFileType_Unix);
  file->AddLine(StrArrToEscList(includes.get(), IO_DELIMS), wxTextFileType_Unix);
  file->AddLine(StrArrToEscList(excludes.get(), IO_DELIMS), wxTextFileType_Unix);
  return true;
}

bool vxUrlFilter::ReadRestFromFile(vxFileReader* reader) {
  const wxString context = "vxUrlFilter::ReadRestFromFile";
  if (!reader->ReadParseLine(3, context)) return false;
  const wxString labels[3] = {"The exclude only", "The case sensetivity", "The https include"};
  bool flags[3] = {};
  for (size_t i = 0; i < 3; ++i) {
    if (!reader->lineparse.BoolVal(i, flags[i]))
      return reader->BuildError(labels[i] + " field is not a truth value!");
  }
  // Assigned only after all three fields have parsed, so a bad field leaves the flags as they
  // were.
  exclude_only = flags[0];
  case_insensitive = flags[1];
  https = flags[2];
  wxString line;
  if (!reader->ReadLine(line, context)) return false;
  includes.reset(EscListToStrArr(line, IO_DELIMS));
  // With no include list, Test skips the include check.
  if (!includes) exclude_only = true;
  if (!reader->ReadLine(line, context)) return false;
  excludes.reset(EscListToStrArr(line, IO_DELIMS));
  return true;
}

bool vxUrlFilter::IsEmpty() const { return CountOf(includes) == 0 && CountOf(excludes) == 0; }

bool vxUrlFilter::FromString(const wxString& text) {
  vxLineParse fields(text);
  const size_t count = fields.Num();
  if (count < 3) return false;
  bool caseflag = false, httpsflag = false;
  unsigned int n = 0;
  if (!fields.BoolVal(0, caseflag) || !fields.BoolVal(1, httpsflag) || !fields.UIntVal(2, n))
    return false;
  // Compared this way round so that a huge n cannot wrap.
  if (n > count - 3) return false;
  // Nothing is changed until the field count has been checked.
  case_insensitive = caseflag;
  https = httpsflag;
  includes.reset(n > 0 ? fields.GetMultiple(3, n) : nullptr);
  exclude_only = (includes == nullptr);
  excludes.reset((count > 3 + size_t(n)) ? fields.GetRest(3 + n) : nullptr);
  return SetValid();
}

wxString vxUrlFilter::ToString() const {
  wxString text = Bool2Str(case_insensitive) + ";" + Bool2Str(https) + ";" +
                  UInt2Str(static_cast<unsigned>(CountOf(includes)));
  // The include count is always written, even when it is 0, so FromString can find where the
  // excludes start; an empty list is left out and comes back as null.
  if (CountOf(includes) > 0) text += ";" + StrArrToList(includes.get(), ";");
  if (CountOf(excludes) > 0) text += ";" + StrArrToList(excludes.get(), ";");
  return text;
}

wxString vxUrlFilter::TypeDescription() {
  return "The Url Filter matches strings using simple wilcards against the URL associated with "
         "the item. The match occurs if the main string matches, and none of the exclude "
         "strings match.";
}

bool vxUrlFilter::MatchesAny(const wxString& url, const wxArrayString* patterns) const {
  if (!patterns) return false;
  for (const wxString& raw : *patterns) {
    const wxString pattern = StripScheme(case_insensitive ? raw.Lower() : raw);
    if (vxWildcardMatch("http://" + pattern, url)) return true;
    if (https && vxWildcardMatch("https://" + pattern, url)) return true;
  }
  return false;
}

bool vxUrlFilter::Test(const vxBasePD& item) const {
  // Lowered here to match the lowered patterns; the item passes when the include check holds or is
  // skipped and no exclude pattern matches, and a null exclude list matches nothing.
  const wxString url = case_insensitive ? item.GetUrl().Lower() : item.GetUrl();
  if (!exclude_only && !MatchesAny(url, includes.get())) return false;
  return !MatchesAny(url, excludes.get());
}

// Matches the three lines that AddRestToFile writes.
unsigned vxUrlFilter::ExtraLines() const { return 3; }

bool vxUrlFilter::SetValid() {
  // A list that exists but holds no patterns still counts as valid.
  validdata = (includes != nullptr) || (excludes != nullptr);
  return validdata;
}

wxArrayString* vxUrlFilter::GetAlternates() const { return CopyList(includes); }

wxArrayString* vxUrlFilter::GetExcludes() const { return CopyList(excludes); }

size_t vxUrlFilter::SetAlternates(wxArrayString* list, bool releaseold) {
  // Without releaseold the old list goes back to whoever kept it.
  if (!releaseold) static_cast<void>(includes.release());
  includes.reset(list);
  // Handing in null turns the include check off.
  exclude_only = (list == nullptr);
  SetValid();
  return CountOf(list);
}

size_t vxUrlFilter::SetExcludes(wxArrayString* list, bool releaseold) {
  if (!releaseold) static_cast<void>(excludes.release());
  excludes.reset(list);
  // A null exclude list is logged, but it is still taken.
  if (!list) vxXLogMessage(L"vxUrlFilter::SetExcludes", 1);
  SetValid();
  return CountOf(list);
}

size_t vxUrlFilter::AppendToExcludes(const wxString& pattern) {
  // An empty pattern is not added; the list is made on first use.
  if (pattern.empty()) return CountOf(excludes);
  if (!excludes) excludes = std::make_unique<wxArrayString>();
  excludes->Add(pattern);
  return excludes->GetCount();
}
