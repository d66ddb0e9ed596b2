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

const wxString kBodTag = ";BOD;";

// The "Search Results" default directory of the settings.
wxString DefaultResultsDir() {
  const wxArrayString* dirs = globalsettings::globaldirs.get();
  return (dirs && dirs->GetCount() > 2) ? (*dirs)[2] : wxString();
}

}  // namespace

wxString CategoryFileName(const wxString& name) {
  wxString fname = name;
  for (wxChar c : wxString("/\\:")) fname.Replace(wxString(c), "_");
  return fname + ".html";
}

vxCategories::vxCategories() : basedir(DefaultResultsDir()) {
  for (bool& r : relative) r = true;
}

vxCategories::~vxCategories() { DeleteCategories(); }

void vxCategories::DeleteCategories() {
  for (unsigned i = 0; i < MAXCATS; ++i) {
    filters[i].reset();
    if (i >= itemcount) continue;
    fnames[i].clear();
    relative[i] = true;
  }
  itemcount = 0;
  cursor = savedcursor = -1;
  current = savedentry = nullptr;
}

wxString vxCategories::GetTypeID() const { return "vxCategories"; }

// ---- cursor ---------------------------------------------------------------

void vxCategories::SetCursor(int n) {
  cursor = n;
  current = (n >= 0) ? filters[n].get() : nullptr;
}

bool vxCategories::NextIndex() {
  if (cursor == -2) return false;
  if (cursor + 1 >= int(itemcount)) {
    SetCursor(-2);
    return false;
  }
  SetCursor(cursor + 1);
  return true;
}

bool vxCategories::BackIndex() {
  if (cursor == -1) return false;
  if (cursor == 0) {
    SetCursor(-1);
    return false;
  }
  if (cursor == -2) {
    SetCursor(itemcount > 0 ? int(itemcount) - 1 : -1);
    return itemcount > 0;
  }
  SetCursor(cursor - 1);
  return true;
}

void vxCategories::ResetIndex() { SetCursor(-1); }

bool vxCategories::ToIndex(int n) {
  if (n < 0 || n >= int(itemcount)) return false;
  SetCursor(n);
  return true;
}

template <class Get>
wxArrayString* vxCategories::ListOf(Get get) const {
  if (itemcount == 0) return nullptr;
  auto* list = new wxArrayString();
  for (unsigned i = 0; i < itemcount; ++i) list->Add(get(filters[i].get()));
  return list;
}

wxArrayString* vxCategories::GetNameList() const {
  return ListOf([](const vxExpressionFilter* f) { return f->GetName(); });
}

wxArrayString* vxCategories::GetDescriptionList() const {
  return ListOf([](const vxExpressionFilter* f) { return f->GetDescription(); });
}

wxArrayString* vxCategories::GetTypeList() const {
  return ListOf([](const vxExpressionFilter* f) { return f->GetTypeID(); });
}

bool vxCategories::DeleteAtIndex(unsigned n) {
  if (n >= itemcount) return false;
  if (cursor == int(n)) NextIndex();
  if (savedcursor == int(n)) {
    savedcursor = -1;
    savedentry = nullptr;
  }
  filters[n].reset();
  for (unsigned i = n; i + 1 < itemcount; ++i) {
    filters[i] = std::move(filters[i + 1]);
    fnames[i] = fnames[i + 1];
    relative[i] = relative[i + 1];
  }
  unsigned last = itemcount - 1;
  fnames[last].clear();
  relative[last] = true;
  --itemcount;
  if (cursor > int(n) || cursor == -2) BackIndex();
  if (savedcursor > int(n)) --savedcursor;
  return true;
}

// ---- categories -------------------------------------------------------------

vxExpressionFilter* vxCategories::AddNewCategory(const wxString& catname) {
  if (itemcount >= MAXCATS) return nullptr;
  auto owned = std::make_unique<vxExpressionFilter>();
  vxExpressionFilter* filter = owned.get();
  filter->SetName(catname);
  filter->SetFiltermapLink(localmap);
  filters[itemcount] = std::move(owned);
  fnames[itemcount] = CategoryFileName(catname);
  relative[itemcount] = true;
  ++itemcount;
  return filter;
}

void vxCategories::ReplaceAtIndex(unsigned n, vxExpressionFilter* filter) {
  wxASSERT(n < itemcount && filter);
  if (n >= itemcount || !filter) return;
  if (current == filters[n].get()) current = filter;
  if (savedentry == filters[n].get()) savedentry = filter;
  if (filters[n].get() != filter) filters[n].reset(filter);
}

vxExpressionFilter* vxCategories::GetAtIndex(unsigned n) const {
  return n < MAXCATS ? filters[n].get() : nullptr;
}

wxString vxCategories::NameAtIndex(unsigned n) const {
  return n < itemcount ? filters[n]->GetName() : wxString();
}

wxString vxCategories::DescAtIndex(unsigned n) const {
  return n < itemcount ? filters[n]->GetDescription() : wxString();
}

bool vxCategories::IsFileSlot(unsigned n) const {
  return n < itemcount || (n == DEFCAT && usedefault);
}

wxString vxCategories::PathAtIndex(unsigned n) const {
  return IsFileSlot(n) ? fnames[n] : wxString();
}

bool vxCategories::RelativePathAtIndex(unsigned n) const {
  wxASSERT(n < itemcount || n == DEFCAT);
  return (n < itemcount || n == DEFCAT) ? relative[n] : true;
}

void vxCategories::SetFilePath(unsigned n, const wxString& fname, bool isrelative) {
  wxASSERT(IsFileSlot(n));
  if (!IsFileSlot(n)) return;
  fnames[n] = fname;
  relative[n] = isrelative;
}

wxString vxCategories::GetFullPath(unsigned n) const {
  wxASSERT(n < itemcount || n == DEFCAT);
  if (n >= itemcount && n != DEFCAT) return wxString();
  if (!relative[n]) return fnames[n];
  wxFileName path(basedir.empty() ? fnames[n]
                                  : basedir + wxFileName::GetPathSeparator() + fnames[n]);
  path.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE |
                 wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT);
  return path.GetFullPath();
}

void vxCategories::SetUseDefault(bool flag) {
  if (flag && fnames[DEFCAT].empty()) {
    fnames[DEFCAT] = CategoryFileName(GetName());
    relative[DEFCAT] = true;
  }
  usedefault = flag;
}

bool vxCategories::ChangeDefaultFName(const wxString& searchname) {
  if (searchname.empty() || !usedefault) return false;
  fnames[DEFCAT] = UBReplace(searchname, UFNAME_DELIMS) + ".html";
  relative[DEFCAT] = true;
  SetDescription(searchname + " " + (itemcount > 0 ? "Default " : "") + "Results");
  return true;
}

bool vxCategories::ChIndex(unsigned n) const {
  return n < itemcount || (n == DEFCAT && usedefault);
}

bool vxCategories::SetLocalMapPtr(vxFilterMap* map) {
  localmap = map;
  for (unsigned i = 0; i < itemcount; ++i) filters[i]->SetFiltermapLink(map);
  return map != nullptr;
}

bool vxCategories::VerifyNames(wxString& error) {
  for (unsigned i = 0; i < itemcount; ++i) {
    vxNameVerif verifier;
    if (!filters[i]->VerifyNames(&verifier, true)) {
      error = verifier.GetError() + " in category #" + wxString::Format("%u", i);
      return false;
    }
  }
  return true;
}

bool vxCategories::CopyLoad() {
  bool all = true;
  for (unsigned i = 0; i < itemcount; ++i) all = filters[i]->CopyLoad() && all;
  return all;
}

bool vxCategories::Sort(vxBasePD* item) const {
  wxASSERT(item);
  if (itemcount == 0) return false;
  bool any = false;
  for (unsigned i = 0; i < itemcount; ++i) {
    bool fits = filters[i]->Match(item);
    item->marks.SetMark(i, fits);
    any = any || fits;
  }
  return any;
}

// ---- record -----------------------------------------------------------------

bool vxCategories::AddMid2ToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  line << usedefault << (usedefault ? fnames[DEFCAT] : wxString()) << relative[DEFCAT];
  file->AddLine(line, wxTextFileType_Unix);
  file->AddLine(kBodTag + EscapeNL(basedir, IO_DELIMS), wxTextFileType_Unix);
  return true;
}

bool vxCategories::ReadMid2FromFile(vxFileReader* reader) {
  const wxString context = "vxCategories::ReadMid2FromFile";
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
    fnames[DEFCAT].clear();
    relative[DEFCAT] = false;
  }
  usedefault = uses;
  wxString line;
  if (!reader->ReadLine(line, context)) return false;
  if (line.StartsWith(kBodTag)) {
    basedir = line.Mid(kBodTag.length());
    UnEscapeNL(basedir, IO_DELIMS);
    if (basedir.empty() || !wxFileName::DirExists(basedir)) basedir = DefaultResultsDir();
  } else if (!reader->Backup(context)) {
    return false;
  }
  return true;
}

bool vxCategories::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  for (unsigned i = 0; i < itemcount; ++i) {
    vxOutString line;
    line << fnames[i] << relative[i];
    file->AddLine(line, wxTextFileType_Unix);
    if (!filters[i]->AddToFile(file)) return false;
  }
  return true;
}

bool vxCategories::ReadRestFromFile(vxFileReader* reader) {
  const wxString context = "vxCategories::ReadRestFromFile";
  DeleteCategories();
  for (unsigned long i = 0; i < filecount; ++i) {
    if (!reader->ReadParseLine(2, context)) return false;
    vxLineParse& fields = reader->lineparse;
    bool rel = true;
    if (!fields.BoolVal(1, rel)) return reader->BuildError("This field is not a truth value!");
    wxString fname = fields.UnEscStr(0);
    auto filter = std::make_unique<vxExpressionFilter>();
    filter->SetFiltermapLink(localmap);
    if (!filter->GetFromFile(reader)) return false;
    filters[itemcount] = std::move(filter);
    fnames[itemcount] = fname;
    relative[itemcount] = rel;
    ++itemcount;
  }
  return true;
}
