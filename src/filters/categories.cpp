/*
 * Holds a search's categories as owned expression filters in a vector, with two fixed arrays of
 * file names and relative flags. Slot i of each array belongs to filter i, and slot 32 belongs to
 * the default category. Deleting shifts the slots down so that pairing holds. Stored names are
 * resolved against basedir before they are compared, and a name that collides gets " (k)" added.
 * The record holds a default-category line and a base-dir line, then each category's file line
 * followed by its filter. After a delete or replace, the collection's cursors still name the same
 * entries.
 */
#include "filters/categories.h"

#include <wx/debug.h>
#include <wx/filename.h>
#include <wx/textfile.h>

#include <memory>

#include "core/globalsettings.h"
#include "core/recordio.h"
#include "core/urlbase.h"
#include "core/utils.h"
#include "filters/exprfilter.h"
#include "filters/exprverif.h"

namespace {

// Prefix of the base-dir record line; ReadMid2FromFile uses it to tell whether that line is
// present at all.
const wxString kBodTag = ";BOD;";

// The "Search Results" default directory of the settings.
wxString DefaultResultsDir() {
  const wxArrayString* dirs = globalsettings::globaldirs.get();
  // Empty when the settings hold no directory list or fewer than three entries.
  return (dirs && dirs->GetCount() > 2) ? (*dirs)[2] : wxString();
}

}  // namespace

wxString CategoryFileName(const wxString& name) {
  wxString fname = name;
  // Only these three characters change: "A/B:C" becomes "A_B_C.html".
  for (wxChar c : wxString("/\\:")) fname.Replace(wxString(c), "_");
  return fname + ".html";
}

vxCategories::vxCategories() : basedir(DefaultResultsDir()) {
  // Every slot, the default one included, starts out relative.
  for (bool& r : relative) r = true;
}

void vxCategories::ClearEntries() {
  // Only the slots of existing filters are cleared; the default category's slot is kept.
  for (unsigned i = 0; i < filters.size(); ++i) {
    fnames[i].clear();
    relative[i] = true;
  }
  filters.clear();
  ResetCursors();
}

wxString vxCategories::GetTypeID() const { return "vxCategories"; }

vxBaseObj* vxCategories::EntryAt(unsigned n) const { return filters[n].get(); }

bool vxCategories::DeleteAtIndex(unsigned n) {
  if (n >= filters.size()) return false;
  // Called before anything shifts, while index n still names the entry being removed.
  StepOffEntry(n);
  const unsigned last = static_cast<unsigned>(filters.size()) - 1;
  // Slots above n move down one so that slot i stays with filter i. For example, deleting 1 of 3
  // moves slot 2 into 1, and slot 2 is then cleared.
  for (unsigned i = n; i < last; ++i) {
    fnames[i] = fnames[i + 1];
    relative[i] = relative[i + 1];
  }
  fnames[last].clear();
  relative[last] = true;
  filters.erase(filters.begin() + n);
  // A cursor past n, or one holding -2, is stepped back, and a saved cursor past n drops by one,
  // so both keep naming the same entries.
  if (cursor > int(n) || cursor == -2) BackIndex();
  if (savedcursor > int(n)) --savedcursor;
  return true;
}

// ---- categories -------------------------------------------------------------

vxExpressionFilter* vxCategories::AddNewCategory(const wxString& catname) {
  if (filters.size() >= MAXCATS) return nullptr;
  auto owned = std::make_unique<vxExpressionFilter>();
  vxExpressionFilter* filter = owned.get();
  filter->SetName(catname);
  filter->SetFiltermapLink(localmap);
  // The new category's file is its own name made file-safe, and it is relative to the base
  // directory.
  Append(std::move(owned), CategoryFileName(catname), true);
  MakeFileDistinct(static_cast<unsigned>(filters.size()) - 1);
  return filter;
}

void vxCategories::ReplaceAtIndex(unsigned n, vxExpressionFilter* filter) {
  wxASSERT(n < filters.size() && filter);
  if (n >= filters.size() || !filter) return;
  // Pointers to the old filter are moved to the new one before reset deletes it. The guard below
  // keeps reset from deleting a filter that is already stored here.
  if (current == filters[n].get()) current = filter;
  if (savedentry == filters[n].get()) savedentry = filter;
  if (filters[n].get() != filter) filters[n].reset(filter);
}

vxExpressionFilter* vxCategories::GetAtIndex(unsigned n) const {
  return n < filters.size() ? filters[n].get() : nullptr;
}

wxString vxCategories::NameAtIndex(unsigned n) const {
  return n < filters.size() ? filters[n]->GetName() : wxString();
}

wxString vxCategories::DescAtIndex(unsigned n) const {
  return n < filters.size() ? filters[n]->GetDescription() : wxString();
}

bool vxCategories::IsFileSlot(unsigned n) const {
  // The default slot counts only while the default category is in use.
  return n < filters.size() || (n == DEFCAT && usedefault);
}

wxString vxCategories::PathAtIndex(unsigned n) const {
  return IsFileSlot(n) ? fnames[n] : wxString();
}

bool vxCategories::RelativePathAtIndex(unsigned n) const {
  wxASSERT(n < filters.size() || n == DEFCAT);
  // Unlike IsFileSlot, the default slot is answered here even while it is not in use.
  return (n < filters.size() || n == DEFCAT) ? relative[n] : true;
}

void vxCategories::SetFilePath(unsigned n, const wxString& fname, bool isrelative) {
  wxASSERT(IsFileSlot(n));
  if (!IsFileSlot(n)) return;
  fnames[n] = fname;
  relative[n] = isrelative;
}

wxString vxCategories::ResolvedPath(const wxString& fname, bool isrelative) const {
  // A relative name with an empty base is taken as it stands. Normalize then makes every path
  // absolute and expands variables, "~" and dots, so two spellings of one file compare equal.
  wxFileName path(isrelative && !basedir.empty()
                      ? basedir + wxFileName::GetPathSeparator() + fname
                      : fname);
  path.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE |
                 wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT);
  return path.GetFullPath();
}

wxString vxCategories::GetFullPath(unsigned n) const {
  wxASSERT(n < filters.size() || n == DEFCAT);
  if (n >= filters.size() && n != DEFCAT) return wxString();
  // An absolute name is returned as stored, without normalising.
  return relative[n] ? ResolvedPath(fnames[n], true) : fnames[n];
}

std::vector<unsigned> vxCategories::OutputOrder() const {
  std::vector<unsigned> order;
  if (usedefault) order.push_back(DEFCAT);
  for (unsigned k = 0; k < filters.size(); ++k) order.push_back(k);
  return order;
}

bool vxCategories::FileTaken(unsigned self, const wxString& fname, bool isrelative,
                             unsigned* owner) const {
  // Empty names are skipped, so unset slots never clash with each other.
  const wxString wanted = ResolvedPath(fname, isrelative);
  auto takes = [&](unsigned i) {
    if (i == self || !IsFileSlot(i) || fnames[i].empty() ||
        ResolvedPath(fnames[i], relative[i]) != wanted)
      return false;
    if (owner) *owner = i;
    return true;
  };
  for (unsigned i = 0; i < filters.size(); ++i)
    if (takes(i)) return true;
  // The default slot is checked last; IsFileSlot shuts it out while it is unused.
  return takes(DEFCAT);
}

bool vxCategories::MakeFileDistinct(unsigned n) {
  wxASSERT(IsFileSlot(n));
  if (!IsFileSlot(n) || !FileTaken(n, fnames[n], relative[n])) return false;
  const wxString path = fnames[n];
  wxFileName file(path);
  // Example: when "News.html" is taken, the stem is "News" and the extension ".html", so "News
  // (2).html" is tried, then "News (3).html". A name without an extension gets "News (2)".
  const wxString ext = file.HasExt() ? "." + file.GetExt() : wxString();
  const wxString stem = path.Left(path.length() - ext.length());
  // Each other slot can hold at most one of these candidates, so after at most 32 taken names a
  // free one is found.
  for (unsigned long k = 2;; ++k) {
    wxString candidate = stem + wxString::Format(" (%lu)", k) + ext;
    if (!FileTaken(n, candidate, relative[n])) {
      fnames[n] = candidate;
      return true;
    }
  }
}

void vxCategories::SetUseDefault(bool flag) {
  usedefault = flag;
  if (!flag) return;
  if (fnames[DEFCAT].empty()) {
    // The default file is named after the collection itself.
    fnames[DEFCAT] = CategoryFileName(GetName());
    relative[DEFCAT] = true;
  }
  // The file kept from before may have been given to a category since.
  MakeFileDistinct(DEFCAT);
}

bool vxCategories::SetBaseDir(const wxString& dir) {
  basedir = dir;
  // Relative files move with the folder and may land on a file another
  // category names absolutely: they give way, as a new category does.
  bool renamed = false;
  for (unsigned n = 0; n < filters.size(); ++n)
    if (relative[n]) renamed = MakeFileDistinct(n) || renamed;
  if (usedefault && relative[DEFCAT]) renamed = MakeFileDistinct(DEFCAT) || renamed;
  return renamed;
}

// Escaped with the same delimiters that ReadMid2FromFile unescapes it with.
wxString vxCategories::BaseDirLine() const { return kBodTag + EscapeNL(basedir, IO_DELIMS); }

bool vxCategories::ChangeDefaultFName(const wxString& searchname) {
  if (searchname.Strip(wxString::both).empty() || !usedefault) return false;
  const wxString fname = UBReplace(searchname, UFNAME_DELIMS) + ".html";
  // Another category writes there: the file stays as it is.
  if (FileTaken(DEFCAT, fname, true)) return false;
  fnames[DEFCAT] = fname;
  relative[DEFCAT] = true;
  // "Foo" gives "Foo Default Results" while categories exist and "Foo Results" when there are
  // none.
  SetDescription(searchname + " " + (!filters.empty() ? "Default " : "") + "Results");
  return true;
}

bool vxCategories::ChIndex(unsigned n) const {
  return n < filters.size() || (n == DEFCAT && usedefault);
}

bool vxCategories::SetLocalMapPtr(vxFilterMap* map) {
  localmap = map;
  // New filters are linked in AddNewCategory and ReadEntry, so every filter ends up sharing this
  // map. The map is stored even when it is null.
  for (const auto& filter : filters) filter->SetFiltermapLink(map);
  return map != nullptr;
}

bool vxCategories::VerifyNames(wxString& error) {
  for (unsigned i = 0; i < filters.size(); ++i) {
    vxNameVerif verifier;
    // Stops at the first failing category; the message gives its zero-based index.
    if (!filters[i]->VerifyNames(&verifier, true)) {
      error = verifier.GetError() + " in category #" + wxString::Format("%u", i);
      return false;
    }
  }
  return true;
}

bool vxCategories::CopyLoad() {
  bool all = true;
  // CopyLoad is written before "&&" so that every filter is loaded, even after one fails.
  for (const auto& filter : filters) all = filter->CopyLoad() && all;
  return all;
}

bool vxCategories::Sort(vxBasePD* item) const {
  wxASSERT(item);
  if (filters.empty()) return false;
  const vxTokHold words(item);  // split once for every category
  bool any = false;
  for (unsigned i = 0; i < filters.size(); ++i) {
    bool fits = filters[i]->Match(item);
    // Each category's mark is set or cleared, so marks from earlier runs are overwritten. The
    // default category gets no mark here; a false result is what sends the item there.
    item->marks.SetMark(i, fits);
    any = any || fits;
  }
  return any;
}

// ---- record -----------------------------------------------------------------

bool vxCategories::AddMid2ToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  // Three fields: the in-use flag, the file name (empty when unused) and the relative flag.
  line << usedefault << (usedefault ? fnames[DEFCAT] : wxString()) << relative[DEFCAT];
  file->AddLine(line, wxTextFileType_Unix);
  file->AddLine(BaseDirLine(), wxTextFileType_Unix);
  return true;
}

bool vxCategories::ReadMid2FromFile(vxFileReader* reader) {
  const wxString context = "vxCategories::ReadMid2FromFile";
  // filecount is the category count read earlier in the record; it must fit the 32 slots before
  // any entry is appended.
  if (filecount > MAXCATS) return reader->BuildError("There are too many categories!");
  if (!reader->ReadParseLine(3, context)) return false;
  vxLineParse& fields = reader->lineparse;
  bool uses = false;
  if (!fields.BoolVal(0, uses)) return reader->BuildError("The first field is not a truth value!");
  if (uses) {
    bool rel = true;
    if (!fields.BoolVal(2, rel)) {
      return reader->BuildError("The relative field is not a truth value!");
    }
    fnames[DEFCAT] = fields.UnEscStr(1);
    relative[DEFCAT] = rel;
  } else {
    // Without the default category the slot is left empty and not relative. SetUseDefault later
    // finds it empty and gives it a fresh relative name.
    fnames[DEFCAT].clear();
    relative[DEFCAT] = false;
  }
  usedefault = uses;
  wxString line;
  if (!reader->ReadLine(line, context)) return false;
  // A line without the tag is not the base-dir line; Backup is called so that the reader can take
  // it again for the entries.
  if (line.StartsWith(kBodTag)) {
    basedir = line.Mid(kBodTag.length());
    UnEscapeNL(basedir, IO_DELIMS);
    // A stored directory that is empty or no longer exists falls back to the default results
    // directory.
    if (basedir.empty() || !wxFileName::DirExists(basedir)) basedir = DefaultResultsDir();
  } else if (!reader->Backup(context)) {
    return false;
  }
  return true;
}

bool vxCategories::AddEntryToFile(wxTextFile* file, unsigned n) const {
  vxOutString line;
  // The file line comes before the filter, the same order ReadEntry reads them in.
  line << fnames[n] << relative[n];
  file->AddLine(line, wxTextFileType_Unix);
  return filters[n]->AddToFile(file);
}

bool vxCategories::ReadEntry(vxFileReader* reader, unsigned long) {
  if (!reader->ReadParseLine(2, "vxCategories::ReadRestFromFile")) return false;
  vxLineParse& fields = reader->lineparse;
  bool rel = true;
  if (!fields.BoolVal(1, rel)) return reader->BuildError("This field is not a truth value!");
  wxString fname = fields.UnEscStr(0);
  auto filter = std::make_unique<vxExpressionFilter>();
  filter->SetFiltermapLink(localmap);
  // On failure the new filter is dropped and nothing is appended.
  if (!filter->GetFromFile(reader)) return false;
  Append(std::move(filter), fname, rel);
  return true;
}

void vxCategories::Append(std::unique_ptr<vxExpressionFilter> filter, const wxString& fname, bool rel) {
  // The slots are written at the current size before push_back, so their index equals the new
  // filter's index. Callers keep the count at 32 or below.
  fnames[filters.size()] = fname;
  relative[filters.size()] = rel;
  filters.push_back(std::move(filter));
}
