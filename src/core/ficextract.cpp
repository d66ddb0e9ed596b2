#include "core/ficextract.h"

#include <wx/arrstr.h>

#include <climits>
#include <cstdint>
#include <memory>

#include "core/htmlparse.h"
#include "core/localday.h"
#include "core/recordio.h"
#include "core/skelparser.h"
#include "core/utils.h"

const wxString STARTINFO_HEADER = "$##@ FANFIC STARTINFO $##@";

namespace {
const char* const fictype_words[] = {"FFN", "AO3", "MMO", "FIM", "HPF"};
const char* const date_format = "%m-%d-%Y";

// The block's date: two-digit month and day and a four-digit year.
bool ParseBlockDate(const wxString& text, wxDateTime& out) {
  if (text.length() != 10 || text[2] != '-' || text[5] != '-') return false;
  for (size_t i = 0; i < text.length(); ++i) {
    if (i == 2 || i == 5) continue;
    if (text[i] < '0' || text[i] > '9') return false;
  }
  wxDateTime date;
  wxString::const_iterator end;
  if (!date.ParseFormat(text, date_format, wxDateTime(1, wxDateTime::Jan, 2000), &end) ||
      end != text.end()) {
    return false;
  }
  out = date.ResetTime();
  return true;
}

// The block escapes '>' besides the record's delimiters.
// (Built on use: IO_DELIMS lives in another file.)
wxString BlockDelims() { return IO_DELIMS + ">"; }

const char* const block_tags[] = {"FICTYPE",      "FIC_TITLE",  "AUTHOR_NAME", "AUTH_ID",
                                  "FIC_ID",       "FIC_PARTCOUNT", "UPDATED_DATE", "FNAMECORE",
                                  "COMPLETE",     "WORDCOUNT",  "CHAPTER_IDS", "URLCNAMEPART"};

bool IsBlockTag(const wxString& field) {
  for (const char* tag : block_tags)
    if (field == tag) return true;
  return false;
}

// The line alternates tag and value: an even number of fields with a tag
// word at every even position.
bool ReadsByPosition(const vxLineParse& parser) {
  if (parser.Num() == 0 || parser.Num() % 2 != 0) return false;
  for (size_t i = 0; i < parser.Num(); i += 2)
    if (!IsBlockTag(parser.Get(i))) return false;
  return true;
}

// Readers decode the entities of a stored name (older writers stored some
// sites' names as the page's HTML), and so do the readers of before: a
// name is written with every '&' as "&amp;" and reads back as it was in
// all of them. A field saying that names are text would not do: a reader
// of before reads a line holding a tag it does not know by name, as it
// stands, escapes and all.
wxString StoredName(const wxString& name) {
  wxString stored(name);
  stored.Replace("&", "&amp;");
  return stored;
}

// The file-name base ends up in a path: it must stay a bare name.
bool SafeFileBase(const wxString& base) {
  return !base.StartsWith(".") && base.find('/') == wxString::npos &&
         base.find('\\') == wxString::npos;
}
}  // namespace

wxString Fictype2String(vx_FICTYPE type) {
  wxASSERT_MSG(type >= vxft_FFN && type <= vxft_HPF, "unknown fic type");
  if (type < vxft_FFN || type > vxft_HPF) return wxString();
  return fictype_words[type];
}

bool String2FicType(const wxString& word, vx_FICTYPE& out) {
  for (int i = vxft_FFN; i <= vxft_HPF; ++i) {
    if (word == fictype_words[i]) {
      out = static_cast<vx_FICTYPE>(i);
      return true;
    }
  }
  return false;
}

vxFicExtract::vxFicExtract() = default;
vxFicExtract::~vxFicExtract() = default;

wxString vxFicExtract::UpdatedText() const {
  return vxMonthDayYear(updated_date);
}

wxString vxFicExtract::MakeTextForm() const {
  wxString text = "<!--\n" + STARTINFO_HEADER + "\n";
  text << "FICTYPE;" << Fictype2String(GetFicType());
  text << ";FIC_TITLE;" << BlockValue(StoredName(fic_title));
  text << ";AUTHOR_NAME;" << BlockValue(StoredName(author_name));
  text << ";AUTH_ID;" << author_id;
  text << ";FIC_ID;" << fic_id;
  text << ";FIC_PARTCOUNT;" << part_count;
  text << ";UPDATED_DATE;" << UpdatedText();
  text << ";FNAMECORE;" << BlockValue(fname_core);
  text << ";COMPLETE;" << (completed ? "true" : "false");
  text << MoreTextForm();
  text << "\n -->\n";
  return text;
}

void vxFicExtract::LoadCoreValues(vxSkeletonParser* parser) const {
  wxCHECK_RET(parser, "LoadCoreValues needs a parser");
  // The record holds text; the skeleton makes HTML.
  parser->AddText("FIC_TITLE", htmlparse::EscapeText(fic_title));
  parser->AddText("AUTHOR_NAME", htmlparse::EscapeText(author_name));
  parser->AddUInt("AUTH_ID", author_id);
  parser->AddUInt("FIC_ID", fic_id);
  parser->AddUInt("FIC_PARTCOUNT", part_count);
  parser->AddText("FIC_STARTURL", htmlparse::EscapeAttr(FirstUrl()));
  parser->AddText("AUTH_URL", htmlparse::EscapeAttr(MakeAuthlink()));
  parser->AddText("UPDATED_DATE", UpdatedText());
  parser->AddText("TEXT_FORM", MakeTextForm());
  parser->AddBool("COMPLETE", completed);
  LoadMoreValues(parser);
}

wxString vxFicExtract::BlockValue(const wxString& text) {
  // Every '>', not only that of "-->": "--!>" ends a comment too.
  return EscapeNL(text, BlockDelims());
}

bool vxFicExtract::BlockTag(vxLineParse* parser, const wxString& tag, wxString& value) {
  wxCHECK_MSG(parser, false, "BlockTag needs a parser");
  if (!ReadsByPosition(*parser)) return parser->ReturnByTag(tag, value);
  for (size_t i = 0; i + 1 < parser->Num(); i += 2) {
    if (parser->Get(i) != tag) continue;
    value = parser->Get(i + 1);
    UnEscapeNL(value, BlockDelims());
    return true;
  }
  return false;
}

bool vxFicExtract::BlockTagS(vxLineParse* parser, const wxString& tag, unsigned long& value) {
  wxString text;
  return BlockTag(parser, tag, text) && Str2ULong(text, value, false);
}

bool vxFicExtract::GetFromParse(vxLineParse* parser) {
  wxCHECK_MSG(parser, false, "GetFromParse needs a parser");
  if (!BlockTag(parser, "FIC_TITLE", fic_title)) return false;
  if (!BlockTag(parser, "AUTHOR_NAME", author_name)) return false;
  // Older writers stored some sites' titles and names as the page's HTML:
  // their entities read as the characters they stand for (see StoredName).
  fic_title = htmlparse::DecodeEntities(fic_title);
  author_name = htmlparse::DecodeEntities(author_name);
  if (!BlockTagS(parser, "AUTH_ID", author_id)) return false;
  if (!BlockTagS(parser, "FIC_ID", fic_id)) return false;
  if (!BlockTagS(parser, "FIC_PARTCOUNT", part_count)) return false;
  wxString date_text;
  if (!BlockTag(parser, "UPDATED_DATE", date_text)) return false;
  // An undated story writes an empty date and reads back undated.
  if (date_text.empty()) {
    updated_date = wxInvalidDateTime;
  } else if (!ParseBlockDate(date_text, updated_date)) {
    return false;
  }
  wxString base;
  if (!BlockTag(parser, "FNAMECORE", base) || !SafeFileBase(base)) return false;
  fname_core = base;
  wxString complete_text;
  if (!BlockTag(parser, "COMPLETE", complete_text) || !BoolFromStr(complete_text, completed))
    completed = false;
  return MoreFromText(parser);
}

// ---- chapter-id records ----

wxString vxFicExtract_cids::JoinedIds() const {
  wxString joined;
  for (size_t i = 0; i < chapterids.size(); ++i) {
    if (i > 0) joined << ",";
    joined << static_cast<unsigned long>(chapterids[i]);
  }
  return joined;
}

void vxFicExtract_cids::LoadMoreValues(vxSkeletonParser* parser) const {
  wxCHECK_RET(parser, "LoadMoreValues needs a parser");
  parser->AddText("CHAPTER_IDS", JoinedIds());
  LoadEvenMoreValues(parser);
}

wxString vxFicExtract_cids::MoreTextForm() const {
  return ";CHAPTER_IDS;" + JoinedIds() + EvenMoreTextForm();
}

bool vxFicExtract_cids::MoreFromText(vxLineParse* parser) {
  wxCHECK_MSG(parser, false, "MoreFromText needs a parser");
  wxString joined;
  if (!BlockTag(parser, "CHAPTER_IDS", joined)) return false;
  std::vector<uint32_t> ids;
  std::unique_ptr<wxArrayString> items(ListToStrArr(joined, ",", true));
  if (items) {
    for (const wxString& item : *items) {
      unsigned long id = 0;
      if (!Str2ULong(item, id, false) || id > UINT32_MAX) return false;
      ids.push_back(static_cast<uint32_t>(id));
    }
  }
  chapterids = std::move(ids);
  return EvenMoreFromText(parser);
}

vxLineParse* ParseExtractSource(const wxString& text, vx_FICTYPE& type) {
  auto parser = std::make_unique<vxLineParse>(text);
  wxString word;
  if (!vxFicExtract::BlockTag(parser.get(), "FICTYPE", word)) {
    type = vxft_FFN;
    return parser.release();
  }
  if (!String2FicType(word, type)) return nullptr;
  return parser.release();
}
