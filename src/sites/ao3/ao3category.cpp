/*
 * Builds AO3 catalogue entries from fetched media pages and stores the per-fandom extra field. A
 * section parse cuts the page down to the fandom index list. It turns each list item into a
 * category with a name, URL, section name and works count. It then indexes and sorts the section.
 * A category writes and reads one extra record line, its works count.
 */
#include "sites/ao3/ao3category.h"

#include <wx/textfile.h>

#include "core/htmlparse.h"
#include "core/recordio.h"
#include "core/stringparser.h"
#include "core/tracelog.h"
#include "core/utils.h"
#include "sites/ao3/ao3con.h"

const wxString AO3_STYPES = "AO3Section";

bool AO3CatPageCheck(const wxString& page) {
  // The check returns true when the page is incomplete, meaning the heading is absent.
  return !page.Contains("<h3 class=\"landmark heading\">Footer</h3>");
}

// ---- vxAO3_Category ----

vxAO3_Category::vxAO3_Category() { validdata = false; }

bool vxAO3_Category::AddRestToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  file->AddLine(SInt2Str(works_count), wxTextFileType_Unix);
  return true;
}

// This reads back the single line that AddRestToFile writes.
bool vxAO3_Category::ReadRestFromFile(vxFileReader* reader) {
  return reader->ReadULong(works_count, "vxAO3_Category::ReadRestFromFile");
}

bool vxAO3_Category::SetFromString(const wxString& entry, const wxString& section) {
  // The entry is marked invalid first, so every early return leaves it invalid.
  validdata = false;
  if (section.empty()) return false;
  vxStringParser scan(entry, false);
  wxString path, text;
  // For an entry such as `<a href="/tags/Foo/works">Foo</a> (42)`, path becomes "/tags/Foo/works",
  // text becomes "Foo" and works_count becomes 42.
  if (!scan.GetDelimited("href=\"", "\"", path)) return false;
  if (!scan.GetDelimited(">", "</a>", text)) return false;
  wxString error;
  // An entry without a parenthesised number counts as 1 work instead of failing.
  if (!scan.GetDelimitedULong("(", ")", works_count, error)) works_count = 1;
  text = htmlparse::HTML2Text(text);
  Dtrim(text);
  // A link whose text is empty after conversion and trimming gives no category.
  if (text.empty()) return false;
  name = text;
  // The apostrophe entity is turned back into a plain apostrophe so that stored URLs match the
  // ones vxAO3Fanfic builds when it looks fandoms up by URL.
  path.Replace("&#x27;", "'");
  url = ao3con::AO3Base() + path;
  section_name = section;
  validdata = true;
  return true;
}

// ---- vxAO3Section ----

vxAO3Section::vxAO3Section() { parse_place = "vxAO3Section::HandleParsing"; }

vxAO3Section::vxAO3Section(const wxString& section_name) : vxGenSection(section_name) {
  parse_place = "vxAO3Section::HandleParsing";
}

std::unique_ptr<vxGeneralCategory> vxAO3Section::MakeTypedCategory() const {
  return std::make_unique<vxAO3_Category>();
}

bool vxAO3Section::ParsePage(const wxString& page) {
  // The scanner exists only for the duration of this parse and is released right after, whether or
  // not the parse succeeds.
  sparser = std::make_unique<vxStringParser>(page, false);
  const bool ok = HandleParsing();
  sparser.reset();
  if (ok)
    SortByName();
  else
    vxXLogMessage("vxAO3Section::ParsePage", 1, GetErr());
  return ok;
}

bool vxAO3Section::HandleParsing() {
  parse_place = "vxAO3Section::HandleParsing";
  ClearEntries();
  // Everything after the footer marker is cut off, so list items in the page footer are never read
  // as fandoms.
  if (!sparser->MovePast("<ol class=\"alphabet fandom index group \">")) return BuildError("Missing header list!");
  if (!sparser->ChopAfter("<!-- BEGIN footer -->", true)) return BuildError("No footer to ignore!");
  while (sparser->MovePast("<li>")) {
    wxString entry;
    // A single malformed or unusable item fails the whole section, so a partly read page never
    // counts as valid.
    if (!sparser->GetMovePast("</li>", entry)) return BuildError("Malformed category entry!");
    auto category = std::make_unique<vxAO3_Category>();
    if (!category->SetFromString(entry, name)) return BuildError("Producing the category has failed! " + entry);
    Append(std::move(category));
  }
  // The index is rebuilt only after all entries have been appended.
  ResetIndex();
  validdata = true;
  return true;
}
