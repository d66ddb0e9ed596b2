/*
 * Holds the story-listing behaviour shared by the sites. vxGenericFanfic keeps the author, part
 * count, update date and update status. It builds a header row coloured by the user's mark from
 * the global ficm store, supplies template values and fills a site-made extract. vxGenericFanfic2
 * adds word count and completion to the template. vxGenericFanfic3 writes and reads its fields as
 * three lines (author; parts, genres and date; words and completion), followed by the site's extra
 * data in the same order.
 */
#include "core/genericfanfic.h"

#include <wx/textfile.h>

#include "core/ficextract.h"
#include "core/ficmark.h"
#include "core/htmlparse.h"
#include "core/localday.h"
#include "core/recordio.h"
#include "core/skelparser.h"

namespace {

// Wide texts: the header is made for every story shown, and narrow ones
// would go through the locale's converter each time.
struct StatusLook {
  const wchar_t* span_colour;
  // Entry 0 is empty so that a status indexes the array directly. The label also opens the colour
  // and bold text, and DisplayHTMLHeader closes it, so status 1 gives <font size=+1
  // color=Lime><b>[Updated!]</b></font>.
  const wchar_t* header_label;
};
// Indexed by update status 1..4.
const StatusLook status_looks[] = {
    {L"", L""},
    {L"lime", L"Lime><b>[Updated"},
    {L"red", L"Red><b>[Missing"},
    {L"aqua", L"Aqua><b>[New"},
    {L"yellow", L"Yellow><b>[Author Name Change"},
};
}  // namespace

vxGenericFanfic::vxGenericFanfic() { validdata = false; }

bool vxGenericFanfic::ChangeAuthorname(const wxString& newname) {
  // An unchanged name returns false and leaves update_status alone.
  if (newname == author_name) return false;
  author_name = newname;
  update_status = vxus_AUTHORCHANGE;
  // author_url is rebuilt after the new name is stored.
  author_url = MakeAuthorUrl();
  return true;
}

void vxGenericFanfic::StoreToCopy(vxGenericFanfic* destination) const {
  wxCHECK_RET(destination, "StoreToCopy needs a destination");
  // CopyOver runs first, and then this class's own fields are copied over.
  CopyOver(destination);
  destination->author_name = author_name;
  destination->part_count = part_count;
  destination->updated = updated;
  destination->update_status = update_status;
  destination->author_url = author_url;
}

wxString vxGenericFanfic::GetMarkColor(unsigned n) const {
  // An out-of-range index gives the NONE colour, white.
  wxCHECK_MSG(n < fms_count, fmcolors[vxfm_NONE], "fic mark store index out of range");
  // Before ficm::Initialize there is no store, so every story shows the NONE colour.
  if (!ficm::data) return fmcolors[vxfm_NONE];
  // The story's mark value indexes fmcolors directly.
  return fmcolors[ficm::data->GetStore(n)->GetValue(GetID())];
}

wxString vxGenericFanfic::MakeUStatus() const {
  if (update_status == vxus_NONE) return wxString();
  // An unknown status gives an empty text instead of reading past status_looks.
  wxCHECK_MSG(update_status <= vxus_AUTHORCHANGE, wxString(), "unknown update status");
  return wxString("<span style=\"color:") + status_looks[update_status].span_colour + "\">[" +
         UpdateStatus2String(update_status) + "]</span>";
}

wxString vxGenericFanfic::DisplayHTMLHeader(unsigned n) const {
  wxASSERT_MSG(IsValid(), "display header of an invalid story");
  const wxString title = HtmlName();
  wxString html;
  // The 200 spare characters cover the fixed markup around the three variable texts.
  html.reserve(GetUrl().length() + title.length() + author_name.length() + 200);
  html << L"<table width=99% bgcolor=\"#" << GetMarkColor(n) << L"\"><tr><td><font size=+2><a href=\""
       << htmlparse::EscapeAttr(GetUrl())
       << L"\">" << title << L"</a> by " << author_name << L"</font> ";
  // Uses the same bound as MakeUStatus, so an unknown status simply adds no label.
  if (update_status != vxus_NONE && update_status <= vxus_AUTHORCHANGE) {
    html << L"<font size=+1 color=" << status_looks[update_status].header_label << L"!]</b></font>";
  }
  return html;
}

wxString vxGenericFanfic::UpdatedText() const {
  return vxMonthDayYear(updated);
}

void vxGenericFanfic::LoadMoreValues1(vxSkeletonParser* parser) const {
  wxCHECK_RET(parser, "LoadMoreValues1 needs a parser");
  parser->AddText("ITEMF_AUTHORNAME", author_name);
  // The author URL is escaped for use inside an attribute. The status comes from MakeUStatus as
  // ready-made HTML.
  parser->AddText("ITEMF_AUTHORURL", htmlparse::EscapeAttr(author_url));
  parser->AddUInt("ITEMF_CHAPTERCOUNT", part_count);
  parser->AddText("ITEMF_UPDDATE", UpdatedText());
  parser->AddText("ITEMF_USTATUS", MakeUStatus());
}

vxFicExtract* vxGenericFanfic::GetExtract() const {
  vxFicExtract* extract = MakeExtract();
  // When the site makes no extract, null is returned and nothing is filled.
  wxCHECK_MSG(extract, nullptr, "the site made no extract");
  LoadIntoExtractCore(extract);
  // Site fields are loaded after the core ones, so the site can override any of them.
  LoadIntoExtract(extract);
  return extract;
}

void vxGenericFanfic::LoadIntoExtractCore(vxFicExtract* extract) const {
  wxCHECK_RET(extract, "LoadIntoExtractCore needs an extract");
  // author_id, fname_core and completed are not set here and are left to LoadIntoExtract.
  extract->author_name = author_name;
  extract->fic_id = GetID();
  extract->part_count = part_count;
  extract->fic_title = GetName();
  extract->updated_date = updated;
}

void vxGenericFanfic2::LoadMoreValues2(vxSkeletonParser* parser) const {
  wxCHECK_RET(parser, "LoadMoreValues2 needs a parser");
  parser->AddUInt("ITEMF_WORDCOUNT", word_count);
  parser->AddBool("ITEMF_COMPLETED", completed);
}

bool vxGenericFanfic3::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  line << author_id << author_name << author_url;
  file->AddLine(line, wxTextFileType_Unix);
  // The same vxOutString is reused, so it must be cleared between lines.
  line.Clear();
  // An undated story writes an empty date field and reads back undated.
  line << part_count << genres << updated;
  file->AddLine(line, wxTextFileType_Unix);
  line.Clear();
  line << word_count << completed;
  file->AddLine(line, wxTextFileType_Unix);
  return AddExtraStuff(file);
}

bool vxGenericFanfic3::ReadRestFromFile(vxFileReader* reader) {
  const wxString context = "vxGenericFanfic3::ReadRestFromFile";
  if (!reader->ReadParseLine(3, context)) return false;
  // The reader splits every line into the same field holder.
  const vxLineParse* fields = &reader->lineparse;
  // When the author id fails, the name and URL have not been read yet.
  if (!fields->SIntVal(0, author_id)) return reader->BuildError("The author id is not a number!");
  author_name = fields->UnEscStr(1);
  author_url = fields->UnEscStr(2);

  if (!reader->ReadParseLine(3, context)) return false;
  if (!fields->SIntVal(0, part_count)) return reader->BuildError("The part count is not a number!");
  genres = fields->UnEscStr(1);
  if (!fields->DateVal(2, updated)) {
    return reader->BuildError("Unable to convert the Updated Date field properly");
  }

  if (!reader->ReadParseLine(2, context)) return false;
  if (!fields->SIntVal(0, word_count)) return reader->BuildError("The word_count is not a number!");
  if (!fields->BoolVal(1, completed)) {
    return reader->BuildError("The completed value is not boolean!");
  }
  // Site extras are read last, in the same order that AddExtraStuff writes them.
  return ReadExtraStuff(reader);
}
