/*
 * Holds the shared behaviour of items with an id, name, description and URL. vxUrlBase copies
 * these fields and builds a string parser and a word list of the name on demand. vxBasePD adds
 * rank, marks, a held description word list, a short HTML extract, template values and one record
 * line of marks, rank and URL. Word lists are built lazily by const getters and dropped on every
 * copy, so a copy never keeps words of the fields it replaced.
 */
#include "core/urlbase.h"

#include <wx/debug.h>
#include <wx/textfile.h>

#include <memory>

#include "core/htmlparse.h"
#include "core/recordio.h"
#include "core/resultunit.h"
#include "core/skelparser.h"
#include "core/stringparser.h"
#include "core/tokenize.h"

// ---- vxUrlBase ----

vxUrlBase::vxUrlBase() { validdata = false; }

vxUrlBase::~vxUrlBase() { ClearTokParser(); }

// Empty while no parser exists; otherwise it reports the parser's current index with the stored
// place and message.
wxString vxUrlBase::GetParseError() const {
  if (!sparser) return wxString();
  return "Parsing error in " + perror_place + " at position " +
         wxString::Format("%zu", sparser->GetIndex()) + " : " + perror_msg;
}

void vxUrlBase::SetParserString(const wxString& text) {
  if (sparser)
    sparser->ChangeData(text, false);
  else
    sparser = std::make_unique<vxStringParser>(text, false);
}

void vxUrlBase::ClearParse() {
  sparser.reset();
}

void vxUrlBase::DropTitleTokens() const {
  tok_title.reset();
}

void vxUrlBase::ClearTokParser() {
  ClearParse();
  DropTitleTokens();
}

// Built from the name on first use; it keeps those words until dropped.
vxTextWords& vxUrlBase::GetTokTitle() const {
  if (!tok_title) tok_title = std::make_unique<vxTextWords>(name, true);
  return *tok_title;
}

void vxUrlBase::CopyFrom(const vxUrlBase* source) {
  wxCHECK_RET(source, "CopyFrom needs a source");
  CopyBaseFields(*source);
  url = source->url;
  ClearTokParser();
}

// Only the base fields are copied; the target's url stays as it was, and its caches are dropped.
void vxUrlBase::CopyTo(vxUrlBase* target) const {
  wxCHECK_RET(target, "CopyTo needs a target");
  target->id = id;
  target->name = name;
  target->description = description;
  target->validdata = validdata;
  target->ClearTokParser();
}

bool vxUrlBase::SetValid() {
  validdata = !name.empty() && !url.empty();
  return validdata;
}

// ---- vxBasePD ----

vxBasePD::~vxBasePD() { ClearTok(); }

void vxBasePD::ClearTok() {
  DropTitleTokens();
  tok_desc.reset();
}

// The caches are freed only when the count returns to zero; a release with no hold fails the check
// and changes nothing.
void vxBasePD::ReleaseTok() {
  wxCHECK_RET(tok_holds > 0, "word caches released more often than held");
  if (--tok_holds == 0) ClearTok();
}

vxTextWords& vxBasePD::GetTokSummary() const {
  if (!tok_desc) tok_desc = std::make_unique<vxTextWords>(description, true);
  return *tok_desc;
}

void vxBasePD::CopyOver(vxBasePD* target) const {
  wxCHECK_RET(target, "CopyOver needs a target");
  CopyTo(target);
  target->rank = rank;
  target->include = include;
  target->marks.SetAll(marks.GetNum());
}

std::unique_ptr<vxResultUnit> vxBasePD::GetResultUnit() const {
  return std::make_unique<vxResultUnit>(marks.GetNum(), url, name, ToDisplayHTML(), id);
}

// The description is split at "<br />", found case-insensitively in a lowercased copy, and each
// kept piece costs its length plus 4 for the "<br>" joiner. With maxchars 20 and pieces "abcdef"
// and "ghijklmnop", the first uses 10, and 10+10+4 > 20 leaves room 20-10-8 = 2. The result is
// "abcdef<br>gh ...". More pieces than maxlines also end with " ...".
wxString vxBasePD::GetDescExtract(unsigned long maxlines, unsigned long maxchars) const {
  const wxString source = HtmlDescription();
  if (maxlines == 0 || maxchars == 0 || source.empty()) return wxString();
  const wxString lower = source.Lower();
  const wxString brk = "<br />";
  wxString extract;
  bool shortened = false;
  long used = 0;
  unsigned long counted = 0;
  size_t start = 0;
  while (start != wxString::npos) {
    size_t at = lower.find(brk, start);
    wxString piece = source.substr(start, at == wxString::npos ? wxString::npos : at - start);
    start = at == wxString::npos ? wxString::npos : at + brk.length();
    if (++counted > maxlines) {
      shortened = true;
      break;
    }
    if (used + long(piece.length()) + 4 > long(maxchars)) {
      long room = long(maxchars) - used - 8;
      shortened = true;
      if (room < 0) break;
      piece.Truncate(size_t(room));
    }
    if (!extract.empty()) extract += "<br>";
    extract += piece;
    used += long(piece.length()) + 4;
    if (shortened) break;
  }
  // Never end inside a tag: cut an unclosed one off.
  size_t lastclose = extract.rfind('>');
  // The search for '<' starts at the last '>': "abc<b" has no '>', so it is cut to "abc ...".
  size_t open = extract.find('<', lastclose == wxString::npos ? 0 : lastclose);
  if (open != wxString::npos) {
    extract.Truncate(open);
    shortened = true;
  }
  if (shortened) extract += " ...";
  return extract;
}

void vxBasePD::LoadCoreValues(vxSkeletonParser* parser) const {
  wxCHECK_RET(parser, "LoadCoreValues needs a filler");
  parser->AddText("ITEM_NAME", HtmlName());
  parser->AddText("ITEM_DESCRIPTION", HtmlDescription());
  parser->AddText("ITEM_URL", htmlparse::EscapeAttr(url));
  parser->AddUInt("ITEM_ID", id);
  parser->AddUInt("ITEM_RANK", rank);
}

// Writes one Unix-ended line holding the marks number, rank and url, in the order
// ReadMiddleFromFile reads them.
bool vxBasePD::AddMiddleToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  line << static_cast<unsigned long>(marks.GetNum()) << rank << url;
  file->AddLine(line, wxTextFileType_Unix);
  return true;
}

bool vxBasePD::ReadMiddleFromFile(vxFileReader* reader) {
  if (!reader->ReadParseLine(3, "vxBasePD::ReadMiddleFromFile")) return false;
  const vxLineParse& fields = reader->lineparse;
  unsigned int word;
  // Each bad field returns the reader's error result. The marks are already set when a bad rank
  // fails.
  if (!fields.UIntVal(0, word)) return reader->BuildError("The marked field is not an integer!");
  marks.SetAll(word);
  if (!fields.SIntVal(1, rank)) return reader->BuildError("The rank is not an integer!");
  url = fields.UnEscStr(2);
  return true;
}
