/*
 * Holds one fic through a download: its extract, one part per fetched page, and the output's file
 * base, folder and size guide. The expected order is setting the file base, DoPageOne or
 * DoIndexPage for page 1, AddPage for each later page, StartResult, WriteFile for files 1 to
 * GetFilecount, then FinishAfter. StartResult checks that the parts match the extract, renders
 * every part, splits them into files, refuses to overwrite another fic's files and builds the file
 * navigation bar. WriteFile then writes one file's header, parts and footer, using values that
 * StartResult left in the shared skeleton parser.
 */
#include "fics/fanfic.h"

#include <wx/debug.h>
#include <wx/filename.h>

#include "core/recordio.h"
#include "core/skeleton.h"
#include "core/skelparser.h"
#include "core/utils.h"
#include "fics/ficblock.h"
#include "fics/ficextracts.h"
#include "fics/ficoutput.h"
#include "fics/ficpartao3.h"
#include "fics/ficpartsites.h"
#include "sites/ao3/ao3ficextract.h"
#include "sites/ffn/ffnficextract.h"
#include "sites/fim/fimficextract.h"

namespace {
// "_", a file number of up to ten digits and ".html": the longest ending
// the writer gives a base.
constexpr size_t kLongestEnding = 16;
// With that ending and the safe write's temporary one, names stay below
// the file system's limit.
constexpr size_t kMaxBaseBytes = vxMaxFileNameBytes - 1 - vxSafeWriteSuffixBytes - kLongestEnding;
}  // namespace

wxString vxBareFileBase(const wxString& base) {
  wxString out;
  for (wxUniChar c : base) {
    // Slashes, control characters and DEL each become "_", so a base can name neither a folder nor
    // a hidden control code.
    const bool bad = c == '/' || c == '\\' || c < 0x20 || c == 0x7f;
    out += bad ? wxUniChar('_') : c;
  }
  // The ".." runs are replaced until none remain; for example, "a/../b" becomes "a_.._b" and then
  // "a___b".
  while (out.Replace("..", "_") > 0) {
  }
  // A leading dot is replaced so the file is not hidden, e.g. ".a" becomes "_a".
  if (out.StartsWith(".")) out[0] = '_';
  return out;
}

// The cleaned base is then cut to kMaxBaseBytes bytes of UTF-8.
wxString vxSafeFileBase(const wxString& base) { return vxCutToUtf8Bytes(vxBareFileBase(base), kMaxBaseBytes); }

// The fics folder is often copied onto an e-reader or a stick.
wxString vxNewFileBase(const wxString& text) { return vxSafeFileBase(UBReplace(text, UFNAME_DELIMS + "*<>|")); }

wxString vxUnreadNotesLine(const std::vector<wxString>& places) {
  if (places.empty()) return wxString();
  // For example, two places A and B give "2 notes could not be read: A; B".
  wxString line = wxString::Format("%zu %s could not be read: ", places.size(), places.size() == 1 ? "note" : "notes");
  for (size_t i = 0; i < places.size(); ++i) line << (i ? "; " : "") << places[i];
  return line;
}

vxFanfic::vxFanfic(vx_FICTYPE type) : fictype(type) {}

// The type starts as FFN and is replaced by the extract's own; a null extract leaves the fic unset
// under that type.
vxFanfic::vxFanfic(std::unique_ptr<vxFicExtract> given) : fictype(vxft_FFN) {
  wxASSERT_MSG(given, "a fic needs its extract");
  if (!given) return;
  fictype = given->GetFicType();
  SetFic(std::move(given), true);
}

vxFanfic::~vxFanfic() { ClearStuff(); }

void vxFanfic::ClearStuff() {
  // The file base, folder and size guide survive the clear, so a new extract keeps the base set
  // before it.
  parts.clear();
  extract.reset();
  split_manager.reset();
  output_manager.reset();
  output_started = false;
  ficset = false;
}

bool vxFanfic::SetFic(std::unique_ptr<vxFicExtract> newextract, bool basefromtitle) {
  if (!newextract) return false;
  ClearStuff();
  extract = std::move(newextract);
  ficset = true;
  if (basefromtitle) {
    // A title that gives no name keeps the base there was.
    const wxString titled = vxNewFileBase(extract->fic_title);
    if (!titled.empty())
      filebase = titled;
    else if (filebase.empty())
      filebase = Fictype2String(extract->GetFicType()) + wxString::Format("_%lu", extract->fic_id);
    extract->fname_core = filebase;
  }
  return true;
}

bool vxFanfic::SetFileBase(const wxString& base, const wxString& folder, unsigned long guide) {
  // Typed or derived from the title, a base loses the same characters:
  // '"', '#', '?', '%' or '&' would break the links between the files.
  return TakeFileBase(vxNewFileBase(base), folder, guide);
}

bool vxFanfic::SetStoredFileBase(const wxString& base, const wxString& folder, unsigned long guide) {
  return TakeFileBase(vxBareFileBase(base), folder, guide);
}

bool vxFanfic::TakeFileBase(const wxString& safe, const wxString& folder, unsigned long guide) {
  // An empty base is refused and the earlier base, folder and guide all stay.
  if (safe.empty()) return false;
  filebase = safe;
  outfolder = folder;
  sizeguide = guide;
  if (extract) extract->fname_core = filebase;
  return true;
}

vxFicExtract* vxFanfic::HoldPageOne(std::unique_ptr<vxFicExtract> made) {
  if (!made) {
    lastpageok = false;
    return nullptr;
  }
  // titlebase decides whether the title may rename the base; either way the extract then names the
  // current base.
  SetFic(std::move(made), titlebase);
  extract->fname_core = filebase;
  lastpageok = true;
  return extract.get();
}

vxFicExtract* vxFanfic::DoIndexPage(const wxString& page) {
  lastpageerror.clear();
  std::unique_ptr<vxFicExtract> made;
  switch (fictype) {
    case vxft_FIM: made = ExtractFromIndex_FIM(page); break;
    case vxft_HPF: made = ExtractFromIndex_HPF(page); break;
    case vxft_MMO: made = ExtractFromIndex_MMO(page); break;
    default: wxFAIL_MSG("not an index site"); return nullptr;
  }
  if (!made) lastpageerror = "The story's index page could not be read.";
  return HoldPageOne(std::move(made));
}

vxFicExtract* vxFanfic::DoPageOne(const wxString& page, const wxString& askedurl) {
  lastpageerror.clear();
  std::unique_ptr<vxFicPart> part;
  std::unique_ptr<vxFicExtract> made;
  if (fictype == vxft_FFN) {
    auto ffn = std::make_unique<vxFicPart_FFN>();
    made = ffn->FirstFromString(page, askedurl);
    // The part read from page 1 stays as the fic's first part, but only when an extract came out
    // of it.
    part = std::move(ffn);
  } else if (fictype == vxft_AO3) {
    auto ao3 = std::make_unique<vxFicPart_AO3>();
    made = ao3->FirstFromString(page, askedurl);
    part = std::move(ao3);
  } else {
    wxFAIL_MSG("not a first-page site");
    return nullptr;
  }
  if (!made) {
    lastpageerror = part->GetErr();
    lastpageok = false;
    return nullptr;
  }
  vxFicExtract* held = HoldPageOne(std::move(made));
  parts.push_back(std::move(part));
  return held;
}

std::unique_ptr<vxFicPart> vxFanfic::GetTypedPart(const wxString& page, unsigned long asked) const {
  const bool empty = page.empty();
  switch (fictype) {
    // An empty page yields a blank part of the fic's type; only FFN parts are given the fic id
    // they must belong to.
    case vxft_FFN: return empty ? std::make_unique<vxFicPart_FFN>() : std::make_unique<vxFicPart_FFN>(page, asked);
    case vxft_AO3: return empty ? std::make_unique<vxFicPart_AO3>() : std::make_unique<vxFicPart_AO3>(page);
    case vxft_MMO: return empty ? std::make_unique<vxFicPart_MMO>() : std::make_unique<vxFicPart_MMO>(page);
    case vxft_FIM: return empty ? std::make_unique<vxFicPart_FIM>() : std::make_unique<vxFicPart_FIM>(page);
    case vxft_HPF: return empty ? std::make_unique<vxFicPart_HPF>() : std::make_unique<vxFicPart_HPF>(page);
  }
  wxFAIL_MSG("unknown fic type");
  return nullptr;
}

bool vxFanfic::AddPage(const wxString& page) {
  if (!extract) return false;
  // The fic's own record names the story every further page must be of.
  std::unique_ptr<vxFicPart> part = GetTypedPart(page, extract->fic_id);
  if (!part) return false;
  lastpageok = part->IsValid();
  lastpageerror = part->GetErr();
  // A part is kept even when it did not read, so the part count still follows the page count that
  // StartResult checks.
  parts.push_back(std::move(part));
  return lastpageok;
}

unsigned long vxFanfic::NoteCount() const {
  unsigned long count = 0;
  for (const auto& part : parts) count += part->GetNoteCount();
  return count;
}

std::vector<wxString> vxFanfic::UnreadNotes() const {
  std::vector<wxString> places;
  for (const auto& part : parts) places.insert(places.end(), part->GetUnreadNotes().begin(), part->GetUnreadNotes().end());
  return places;
}

bool vxFanfic::Fail(const wxString& why) {
  error = why;
  return false;
}

bool vxFanfic::StartResult() {
  error.clear();
  if (!extract) return Fail("No fic information was read.");
  if (parts.empty()) return Fail("The fic has no parts to write.");
  // Every page listed must have a part, e.g. 3 parts against 4 listed stops here.
  if (parts.size() != extract->part_count)
    return Fail(wxString::Format("The fic has %zu parts, but its page lists %lu.", parts.size(), extract->part_count));
  if (!ficskeleton) return Fail("There is no fic skeleton to write the fic with.");
  if (filebase.empty()) return Fail("There is no file name base for the fic's files.");
  split_manager = std::make_unique<vxFanficSplitter>(sizeguide);
  output_manager = std::make_unique<vxFD_OutStuff>(std::make_unique<vxSkeletonParser>(), ficskeleton);
  vxSkeletonParser* parser = output_manager->Parser();
  extract->LoadCoreValues(parser);
  // Each part is rendered through the item template with its own values loaded, and the split
  // manager sizes the files from those results.
  for (const auto& part : parts) {
    part->LoadCoreValues(parser);
    split_manager->AddParts(output_manager->MakeResult(ficskeleton->item));
  }
  const unsigned long files = split_manager->CalculateSplit();
  filecount = files;
  if (!output_manager->SetNameInfo(filebase, outfolder, files))
    return Fail("The fic's parts are empty: no file to write.");
  // Every output file is checked before any is written, so a clash leaves all existing files
  // untouched.
  for (unsigned long n = 1; n <= files; ++n)
    if (!CheckExisting(n)) return false;
  wxString navbar;
  // A single file gets an empty navigation bar.
  if (files > 1) {
    for (unsigned long j = 1; j <= files; ++j) {
      wxString name;
      output_manager->GetFilename(name, j);
      parser->AddText("OFILE_FILENAME", name);
      parser->AddText("OFILE_LABEL", PLabelMaker(j));
      navbar << output_manager->MakeResult(ficskeleton->group_link);
      if (j != files) navbar << output_manager->MakeResult(ficskeleton->group_link_separator);
    }
  }
  parser->AddText("OFILE_NAVBAR", navbar);
  output_started = true;
  return true;
}

bool vxFanfic::CheckExisting(unsigned long n) {
  const wxString path = output_manager->GetPath(n);
  // A missing file, an unreadable one or one without an information block may be overwritten.
  if (!wxFileName::FileExists(path)) return true;
  wxString text, block;
  if (!FromFile(text, path) || !vxFindInfoBlock(text, block)) return true;
  vx_FICTYPE type = vxft_FFN;
  std::unique_ptr<vxLineParse> parser(ParseExtractSource(block, type));
  unsigned long id = 0;
  // Only a file whose block names the same site type and fic id counts as this fic's.
  const bool same = parser && type == extract->GetFicType() && vxFicExtract::BlockTagS(parser.get(), "FIC_ID", id) &&
                    id == extract->fic_id;
  if (same) return true;
  return Fail("The file " + path + " holds another fic; it is not overwritten.");
}

unsigned long vxFanfic::GetFilecount() const { return output_started ? filecount : 0; }

wxString vxFanfic::GetFilePath(unsigned long n) const {
  return output_started && output_manager ? output_manager->GetPath(n) : wxString();
}

wxString vxFanfic::PLabelMaker(unsigned long n) const {
  if (!split_manager) return wxString();
  const unsigned long first = split_manager->GetFileIndex(n, true);
  const unsigned long last = split_manager->GetFileIndex(n, false);
  // For example, a file holding parts 3 to 5 is labelled "Parts 3 to 5", one holding only part 3
  // "Part 3".
  if (first == last) return wxString::Format("Part %lu", first);
  return wxString::Format("Parts %lu to %lu", first, last);
}

bool vxFanfic::WriteFile(unsigned long n) {
  // n counts from 1 and StartResult must have succeeded first.
  wxCHECK_MSG(output_started && n >= 1 && n <= filecount, false, "no such output file");
  vxSkeletonParser* parser = output_manager->Parser();
  wxString name;
  output_manager->GetFilename(name, n);
  parser->AddText("OFILE_FILENAME", name);
  parser->AddText("OFILE_LABEL", PLabelMaker(n));
  const unsigned long first = split_manager->GetFileIndex(n, true);
  const unsigned long last = split_manager->GetFileIndex(n, false);
  wxString navbar;
  // The parts bar is built only for files holding more than one part, loading each part's values
  // before its link.
  if (first != last) {
    for (unsigned long i = first; i <= last; ++i) {
      parts[i - 1]->LoadCoreValues(parser);
      navbar << output_manager->MakeResult(ficskeleton->part_link);
      if (i != last) navbar << output_manager->MakeResult(ficskeleton->part_link_separator);
    }
  }
  parser->AddText("PARTS_NAVBAR", navbar);
  // The header is rendered before the file starts so it sees this file's name, label and bars.
  const wxString header = output_manager->MakeResult(ficskeleton->main_header);
  if (!output_manager->StartNewFile()) return Fail("The output file could not be started.");
  output_manager->AddToFile(header);
  for (unsigned long i = first; i <= last; ++i) {
    // Each part's values are loaded again so the separator after it is rendered with that part's
    // values; parts is indexed from 0 while part numbers start at 1.
    parts[i - 1]->LoadCoreValues(parser);
    output_manager->AddToFile(split_manager->GetPart(i));
    if (i != last) output_manager->AddToFile(output_manager->MakeResult(ficskeleton->item_separator));
  }
  output_manager->AddToFile(output_manager->MakeResult(ficskeleton->main_footer));
  if (!output_manager->CloseFile()) return Fail(output_manager->GetError());
  return true;
}

void vxFanfic::FinishAfter() {
  // The output is closed again before it is dropped, in case a failed write left it open, and
  // GetFilecount then reads 0.
  if (output_manager) output_manager->CloseFile();
  split_manager.reset();
  output_manager.reset();
  output_started = false;
}
