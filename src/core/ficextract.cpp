#include "core/ficextract.h"

#include <wx/arrstr.h>

#include <memory>

#include "core/recordio.h"
#include "core/skelparser.h"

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
  return updated_date.IsValid() ? updated_date.Format(date_format) : wxString();
}

wxString vxFicExtract::MakeTextForm() const {
  wxString text = "<!--\n" + STARTINFO_HEADER + "\n";
  text << "FICTYPE;" << Fictype2String(GetFicType());
  text << ";FIC_TITLE;" << fic_title;
  text << ";AUTHOR_NAME;" << author_name;
  text << ";AUTH_ID;" << author_id;
  text << ";FIC_ID;" << fic_id;
  text << ";FIC_PARTCOUNT;" << part_count;
  text << ";UPDATED_DATE;" << UpdatedText();
  text << ";FNAMECORE;" << fname_core;
  text << ";COMPLETE;" << (completed ? "true" : "false");
  text << MoreTextForm();
  text << "\n -->\n";
  return text;
}

void vxFicExtract::LoadCoreValues(vxSkeletonParser* parser) const {
  wxCHECK_RET(parser, "LoadCoreValues needs a parser");
  parser->AddText("FIC_TITLE", fic_title);
  parser->AddText("AUTHOR_NAME", author_name);
  parser->AddUInt("AUTH_ID", author_id);
  parser->AddUInt("FIC_ID", fic_id);
  parser->AddUInt("FIC_PARTCOUNT", part_count);
  parser->AddText("FIC_STARTURL", FirstUrl());
  parser->AddText("AUTH_URL", MakeAuthlink());
  parser->AddText("UPDATED_DATE", UpdatedText());
  parser->AddText("TEXT_FORM", MakeTextForm());
  parser->AddBool("COMPLETE", completed);
  LoadMoreValues(parser);
}

bool vxFicExtract::GetFromParse(vxLineParse* parser) {
  wxCHECK_MSG(parser, false, "GetFromParse needs a parser");
  if (!parser->ReturnByTag("FIC_TITLE", fic_title)) return false;
  if (!parser->ReturnByTag("AUTHOR_NAME", author_name)) return false;
  if (!parser->ReturnByTagS("AUTH_ID", author_id)) return false;
  if (!parser->ReturnByTagS("FIC_ID", fic_id)) return false;
  if (!parser->ReturnByTagS("FIC_PARTCOUNT", part_count)) return false;
  wxString date_text;
  if (!parser->ReturnByTag("UPDATED_DATE", date_text)) return false;
  // An undated story writes an empty date and reads back undated.
  if (date_text.empty()) {
    updated_date = wxInvalidDateTime;
  } else if (!ParseBlockDate(date_text, updated_date)) {
    return false;
  }
  wxString base;
  if (!parser->ReturnByTag("FNAMECORE", base) || !SafeFileBase(base)) return false;
  fname_core = base;
  if (!parser->ReturnByTagB("COMPLETE", completed)) completed = false;
  return MoreFromText(parser);
}

vxLineParse* ParseExtractSource(const wxString& text, vx_FICTYPE& type) {
  auto parser = std::make_unique<vxLineParse>(text);
  wxString word;
  if (!parser->ReturnByTag("FICTYPE", word)) {
    type = vxft_FFN;
    return parser.release();
  }
  if (!String2FicType(word, type)) return nullptr;
  return parser.release();
}
