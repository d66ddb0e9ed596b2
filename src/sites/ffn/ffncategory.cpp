#include "sites/ffn/ffncategory.h"

#include <algorithm>

#include "core/recordio.h"
#include "core/stringparser.h"
#include "core/utils.h"
#include "sites/ffn/ffnhost.h"

const wxString section_names[FFN_SECCOUNT] = {"anime", "book", "cartoon", "comic", "game",
                                              "misc",  "movie", "play",   "tv"};
const wxString section_names2[FFN_SECCOUNT] = {"Anime/Manga", "Books", "Cartoons",       "Comics",  "Games",
                                               "Misc",        "Movies", "Plays/Musicals", "TV Shows"};

namespace {

struct SubLink {
  const char* found;
  const char* replacement;
};
const SubLink sublinks[] = {
    {"/movie/symmetry/", "/movie/asymmetry/"},
    {"/tv/Law-Order-Division-of-Field-Investigation-", "/tv/Law-Order-Division-of-Field-Investigation/"},
};

// Texts used for every category read: made once, not per call.
const wxString kMidContext = L"vxFFNSCategory::ReadMiddleFromFile";
const wxString kRestContext = L"vxFFNSCategory::ReadRestFromFile";
const wxString kTypeID = L"FFNSCategory";

}  // namespace

void CatLinkSub(wxString& link) {
  for (const SubLink& row : sublinks) {
    if (link.Contains(row.found)) {
      link = row.replacement;
      return;
    }
  }
}

int SectionName2Index(const wxString& name) {
  for (unsigned i = 0; i < FFN_SECCOUNT; ++i)
    if (section_names[i] == name) return static_cast<int>(i);
  for (unsigned i = 0; i < FFN_SECCOUNT; ++i)
    if (section_names2[i] == name) return static_cast<int>(i);
  return -1;
}

vxFFNSCategory::vxFFNSCategory() = default;

vxFFNSCategory::vxFFNSCategory(const wxString& section, const wxString& entry) {
  SetFromSource(section, entry);
  update = true;
}

vxFFNSCategory::vxFFNSCategory(const vxFFNSCategory* holder, const wxString& entry) {
  SetFromSource(holder, entry);
  update = true;
}

vxFFNSCategory::vxFFNSCategory(const vxFFNSCategory& source)
    : vxUrlBase(),
      update(true),
      kind(source.kind),
      label1(source.label1),
      label2(source.label2),
      second_id(source.second_id),
      item_count(source.item_count),
      section_name(source.section_name) {
  CopyFrom(&source);
}

wxString vxFFNSCategory::GetTypeID() const { return kTypeID; }

bool vxFFNSCategory::PError(const wxString& message) {
  perror_msg = message;
  ClearParse();
  return false;
}

bool vxFFNSCategory::ReadLink(wxString& link) {
  if (!sparser->MovePast("<a href=") || !sparser->GetDelimitedEndPair("\"", "\"", "\\", link))
    return PError("Could not find URL in source data!");
  return true;
}

bool vxFFNSCategory::ReadCount(bool allow_k_form) {
  wxString text;
  if (!sparser->GetDelimited("'gray'>(", ")", text)) return PError("Could not find number of items in category!");
  Dtrim(text);
  unsigned long value = 0;
  bool ok = allow_k_form ? Count2ULong(text, value) : Str2ULongC(text, value);
  if (!ok) return PError("Could not convert number of items in category!");
  item_count = value;
  return true;
}

bool vxFFNSCategory::SetNumID(const wxString& link) {
  if (link.length() < 2) return PError("Cannot find the crossover category code in url!");
  wxString head = link.Left(link.length() - 1);
  int slash = head.Find('/', true);
  if (slash == wxNOT_FOUND) return PError("Cannot find the crossover category code in url!");
  unsigned long value = 0;
  if (!Str2ULong(head.Mid(slash + 1), value, false)) return PError("Cannot convert the crossover category code in url!");
  id = value;
  return true;
}

bool vxFFNSCategory::SetFromSource(const wxString& section, const wxString& entry) {
  validdata = false;
  SetParserString(entry);
  wxString link;
  if (!ReadLink(link)) return false;
  if (link.StartsWith("/crossovers/")) {
    kind = vxx_HCROSS;
    if (!SetNumID(link)) return false;
  } else {
    kind = vxx_CAT;
    id = 0;
    CatLinkSub(link);
  }
  url = ffnsite::FFNBase() + link;
  wxString title;
  if (!sparser->MovePast("title=") || !sparser->GetDelimited("\"", "\">", title))
    return PError("Could not extract Category Name!");
  Dtrim(title);
  title.Replace("\\'", "'");
  title.Replace("\\\"", "\"");
  if (title.empty()) return PError("Could not extract Category Name!");
  if (!ReadCount(true)) return false;
  ClearParse();
  name = title;
  label1 = title;
  label2.clear();
  section_name = section;
  second_id = 0;
  validdata = true;
  return true;
}

bool vxFFNSCategory::FindCrossoverCatID(const wxString& link) {
  vxStringParser scan(link, false);
  wxString text;
  if (!scan.MovePastTwice("/")) return PError("Cannot find category code in url!");
  if (!scan.GetMovePast("/", text)) return PError("Cannot find first category code in url!");
  unsigned long first = 0;
  if (!Str2ULong(text, first, false)) return PError("Cannot convert first category code in url!");
  if (first != id) {
    second_id = first;
    return true;
  }
  if (!scan.GetMovePast("/", text)) return PError("Cannot find second category code in url!");
  unsigned long second = 0;
  if (!Str2ULong(text, second, false)) return PError("Cannot convert second category code in url!");
  second_id = second;
  return true;
}

bool vxFFNSCategory::SetFromSource(const vxFFNSCategory* holder, const wxString& entry) {
  // The holder's own label, not its display name: a " [1]" suffix is ours.
  label1 = holder->label1;
  id = holder->GetID();
  section_name = holder->section_name;
  validdata = false;
  SetParserString(entry);
  kind = vxx_CROSS;
  second_id = 0;
  wxString link;
  if (!ReadLink(link)) return false;
  url = ffnsite::FFNBase() + link;
  if (!FindCrossoverCatID(link)) return false;
  wxString text;
  if (!sparser->GetDelimited(">", "</a>", text)) return PError("Could not extract Category Name!");
  // Kept as the page gives it, except for outer blanks, which the record
  // format would not keep.
  Dtrim(text);
  if (text.empty()) return PError("Could not extract Category Name!");
  label2 = text;
  if (!ReadCount(false)) return false;
  ClearParse();
  validdata = true;
  name = SiteName();
  return true;
}

wxString vxFFNSCategory::SiteName() const {
  return kind == vxx_CROSS ? label1 + " and " + label2 + " Crossovers" : label1;
}

wxString vxFFNSCategory::MakeFinder() const {
  vxOutString out;
  out << (kind == vxx_CROSS) << section_name;
  if (kind == vxx_CROSS)
    out << label1 << label2;
  else
    out << name;
  return out;
}

bool vxFFNSCategory::LessThan(const vxFFNSCategory* other) const {
  unsigned long a1 = std::min(id, second_id), a2 = std::max(id, second_id);
  unsigned long b1 = std::min(other->id, other->second_id), b2 = std::max(other->id, other->second_id);
  if (a1 != b1) return a1 < b1;
  return a2 < b2;
}

bool vxFFNSCategory::AddMiddleToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  file->AddLine(url);
  vxOutString line;
  line << kind << label1 << item_count;
  file->AddLine(line);
  return true;
}

bool vxFFNSCategory::AddRestToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  vxOutString line;
  line << section_name;
  file->AddLine(line);
  if (kind == vxx_CROSS) {
    line.Clear();
    line << label2 << second_id;
    file->AddLine(line);
  }
  return true;
}

bool vxFFNSCategory::ReadMiddleFromFile(vxFileReader* reader) {
  wxString text;
  if (!reader->ReadLine(text, kMidContext)) return false;
  url = text;
  if (!reader->ReadParseLine(3, kMidContext)) return false;
  vxLineParse& fields = reader->lineparse;
  unsigned long value = 0;
  if (!fields.SIntVal(0, value)) return reader->BuildError("The category field is malformed!");
  if (value > vxx_CROSS) return reader->BuildError("The category field is invalid!");
  kind = static_cast<int>(value);
  label1 = fields.UnEscStr(1);
  if (label1.empty()) return reader->BuildError("The 1st category label is empty!");
  if (!fields.SIntVal(2, value)) return reader->BuildError("The item count is not a number");
  item_count = value;
  return true;
}

bool vxFFNSCategory::ReadRestFromFile(vxFileReader* reader) {
  wxString text;
  if (!reader->ReadUnEsc(text, kRestContext)) return false;
  section_name = text;
  if (kind == vxx_CROSS) {
    if (!reader->ReadParseLine(2, kRestContext)) return false;
    vxLineParse& fields = reader->lineparse;
    label2 = fields.UnEscStr(0);
    if (label2.empty()) return reader->BuildError("The 2nd category label is empty!");
    unsigned long value = 0;
    if (!fields.SIntVal(1, value)) return reader->BuildError("The 2nd category id is not a number!");
    second_id = value;
  }
  update = true;
  validdata = true;
  return true;
}

// ---------------------------------------------------------------------------

bool vxFFNCrossoverCatSet::Add(const vxFFNSCategory* entry) {
  if (entry == nullptr || !entry->IsCrossover()) return false;
  return pairs.insert(entry).second;
}

bool vxFFNCrossoverCatSet::Remove(const vxFFNSCategory* entry) {
  if (entry == nullptr || !entry->IsCrossover()) return false;
  return pairs.erase(entry) > 0;
}

bool vxFFNCrossoverCatSet::Contained(const vxFFNSCategory* entry) const {
  if (entry == nullptr || !entry->IsCrossover()) return false;
  return pairs.count(entry) > 0;
}

bool vxFFNCrossoverCatSet::LogAndMark(vxFFNSCategory* entry, unsigned slot) {
  if (entry == nullptr || !entry->IsCrossover() || slot > 31) return false;
  if (!pairs.insert(entry).second) return false;
  entry->Marks().SetMark(slot, true);
  return true;
}

bool vxFFNCrossoverCatSet::RemoveUnmark(vxFFNSCategory* entry, unsigned slot) {
  if (entry == nullptr || !entry->IsCrossover() || slot > 31) return false;
  if (pairs.erase(entry) == 0) return false;
  entry->Marks().SetMark(slot, false);
  return true;
}
