/*
 * Edits the result categories held in a shared, unowned vxCategories object. Each category gets a
 * vxCategoryEditor with its name, description, sorting expression and output file, and these
 * editors sit in a notebook. The default category has its own editor, and vxMainCategoriesEditor
 * holds all of them on one page with the add button and help text. Output files go through
 * vxRelativeFilePicker, which stores a path either relative to the categories' base directory or
 * absolute. File choices and the default flag are written to the categories at once; names and
 * expressions are written on SaveCategories. A delete click travels up as a button event: the
 * category editor stamps its index, the notebook removes the category and shifts later editors
 * down, and the page re-enables adding.
 */
#include "editors/ui/categoryeditors.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/msgbox.h"
#include "core/ui/widgets.h"
#include "core/utils.h"
#include "editors/editorlogic.h"
#include "editors/ui/exprpanels.h"
#include "filters/categories.h"
#include "filters/exprfilter.h"

// Start of the messages shown when a path cannot become relative; each caller appends its own
// ending.
const wxString cbmd_base = "The path cannot be made relative to the base directory for results";

namespace {
// The help text wraps to fit the narrowest page that shows the editor.
const int help_width = 640;

const wxString helpmsg =
    "Categories are used to sort the results of a "
    "search after filtering) into multiple groups, each of"
    " which has a separate results display window and "
    "results file. An expression  for each category is used"
    " to match results to determine if it belongs to that "
    "that catgory. Individual results can belong to more "
    "than 1 category. A maximum of 32 categories are "
    "allowed, but you can treat whatever might be left over"
    " as another category.";

// The stored path as an absolute one (relative paths lie under the base).
wxString AbsoluteOf(const wxString& path, const wxString& base) {
  // Normalize resolves dots, '~' and relative parts against the base given as the working
  // directory, so "out/a.html" under base "/r" becomes "/r/out/a.html", while an absolute path
  // keeps its place.
  wxFileName file(path);
  file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, base);
  return file.GetFullPath();
}

// False when the path cannot be expressed relative to the base.
bool RelativeOf(const wxString& path, const wxString& base, wxString& relative) {
  wxFileName file(AbsoluteOf(path, base));
  // MakeRelativeTo fails when no relative form exists, for example a path on another volume than
  // the base; the caller's string is left unchanged then.
  if (!file.MakeRelativeTo(base)) return false;
  relative = file.GetFullPath();
  return true;
}
}  // namespace

// ---------------------------------------------------------------- file picker

wxBEGIN_EVENT_TABLE(vxRelativeFilePicker, wxPanel)
  EVT_BUTTON(vxID_RFP_PICK, vxRelativeFilePicker::ProcessFnameBtn)
  EVT_CHECKBOX(vxID_RFP_ABSOLUTE, vxRelativeFilePicker::ProcessFnameCheck)
wxEND_EVENT_TABLE()

vxRelativeFilePicker::vxRelativeFilePicker(wxWindow* parent, wxWindowID id,
                                           vxCategories* categoriesIn, unsigned long indexIn,
                                           bool twoRows, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      categories(categoriesIn),
      index(indexIn) {
  // DEFCAT is the index the default category is addressed by, so it is accepted here besides the
  // real category indexes.
  wxASSERT_MSG(categoriesIn && (indexIn < categoriesIn->GetCount() ||
                                indexIn == vxCategories::DEFCAT),
               "file picker without categories or with a bad index");
  auto* label = new wxStaticText(this, wxID_ANY, "Result filename and location:");
  pathlabel = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                               "pathlabel");
  absolute = new wxCheckBox(this, vxID_RFP_ABSOLUTE, "Absolute Path");
  pick = new wxButton(this, vxID_RFP_PICK, "Pick Path");
  // twoRows puts the checkbox and button on a second row under the label and path; otherwise all
  // four share one row with a 6-pixel gap before the checkbox.
  if (twoRows) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    top->Add(pathlabel, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(absolute, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    bottom->Add(pick, 0, wxALL, 3);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND);
    column->Add(bottom, 0, wxEXPAND);
    SetSizer(column);
    Fit();
  } else {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(pathlabel, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->AddSpacer(6);
    row->Add(absolute, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(pick, 0, wxALL, 3);
    SetSizer(row);
    Fit();
  }
  // The shown path and the checkbox state come from the stored category, not from the widgets'
  // defaults.
  ReloadNames();
}

void vxRelativeFilePicker::ReloadNames() {
  // The checkbox is ticked only when ChIndex holds for the index and the stored path is not
  // relative.
  pathlabel->SetLabelText(categories->PathAtIndex(unsigned(index)));
  absolute->SetValue(categories->ChIndex(unsigned(index)) &&
                     !categories->RelativePathAtIndex(unsigned(index)));
}

// Only the index changes and the shown path is not reread: after a deletion the category moves
// with its editor and keeps its file.
void vxRelativeFilePicker::ChangeCategoryIndex(unsigned long indexIn) {
  wxASSERT_MSG(indexIn < categories->GetCount(), "no such category");
  index = indexIn;
}

// Label and stored path are changed together; every path change in this picker goes through here.
void vxRelativeFilePicker::Store(const wxString& path, bool relative) {
  pathlabel->SetLabelText(path);
  categories->SetFilePath(unsigned(index), path, relative);
}

void vxRelativeFilePicker::ProcessFnameCheck(wxCommandEvent&) {
  const wxString path = categories->PathAtIndex(unsigned(index));
  const wxString base = categories->GetBaseDir();
  // Ticking the box stores the absolute form at once, e.g. "out/a.html" under base "/r" is stored
  // as "/r/out/a.html".
  if (absolute->GetValue()) {
    Store(AbsoluteOf(path, base), false);
    return;
  }
  wxString relative;
  // Unticking can be impossible; the box is then ticked again so it matches the stored absolute
  // path.
  if (!RelativeOf(path, base, relative)) {
    vxmsg::Show(cbmd_base + ",\n" + "since the current path is in a different volume than the "
                                    "base. Sorry.",
                "The operation cannot be done", wxOK | wxICON_ERROR);
    absolute->SetValue(true);
    return;
  }
  Store(relative, true);
}

void vxRelativeFilePicker::ProcessFnameBtn(wxCommandEvent&) {
  const wxString base = categories->GetBaseDir();
  // The dialog opens at the folder and name of the current file, made absolute first so a relative
  // path still finds its folder.
  wxFileName start(AbsoluteOf(categories->PathAtIndex(unsigned(index)), base));
  wxFileDialog dialog(this, "Choose a result path and filename", start.GetPath(),
                      start.GetFullName(), "HTML files (*.html;*.htm)|*.html;*.htm", wxFD_SAVE);
  // Cancelling the dialog leaves the stored path untouched.
  if (vxmsg::ShowDialog(dialog) != wxID_OK) return;
  TakePickedPath(dialog.GetPath());
}

bool vxRelativeFilePicker::TakePickedPath(const wxString& chosen) {
  unsigned owner = 0;
  // owner receives the index of the category that already writes to the chosen file, DEFCAT for
  // the default one, which picks the wording below.
  if (categories->FileTaken(unsigned(index), chosen, false, &owner)) {
    const wxString other = owner == vxCategories::DEFCAT
                               ? "the default category \"" + categories->GetName() + "\""
                               : "the category \"" + categories->NameAtIndex(owner) + "\"";
    vxmsg::Show("The file " + chosen + " is already the result file of " + other +
                    ". Two categories cannot write into one file.",
                "File already in use", wxOK | wxICON_ERROR);
    return false;
  }
  const wxString base = categories->GetBaseDir();
  // With the box ticked, the chosen path is stored as given, in absolute form.
  if (absolute->GetValue()) {
    Store(chosen, false);
    return true;
  }
  wxString relative;
  if (RelativeOf(chosen, base, relative)) {
    Store(relative, true);
    return true;
  }
  // No relative form exists: the user may store the path as absolute, which ticks the box, or
  // cancel and keep the old file.
  int answer = vxmsg::Show(cbmd_base + ".\n" + "Do we just make this path absolute?",
                           "Something must be done", wxOK | wxCANCEL | wxICON_ERROR);
  if (answer != wxOK) return false;
  Store(chosen, false);
  absolute->SetValue(true);
  return true;
}

// ---------------------------------------------------------------- category editor

wxBEGIN_EVENT_TABLE(vxCategoryEditor, wxPanel)
  EVT_BUTTON(vxID_CAT_DELETE, vxCategoryEditor::ProcessDeleteBtn)
wxEND_EVENT_TABLE()

vxCategoryEditor::vxCategoryEditor(wxWindow* parent, wxWindowID id, vxCategories* categoriesIn,
                                   unsigned long indexIn, bool multiLine, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      categories(categoriesIn),
      index(indexIn) {
  wxASSERT_MSG(categoriesIn && indexIn < categoriesIn->GetCount(), "no such category");
  // The editor keeps the categories' own filter for its label and first contents; SaveData points
  // it at the replacement.
  filter = categories->GetAtIndex(unsigned(index));
  namedesc = new vxNameDescEditor(this, wxID_ANY, false, false, wxID_ANY, "default name", "",
                                  "namedesc");
  // The delete button sits in the name row, so its click reaches this editor through the name
  // editor.
  deletebutton = new wxButton(namedesc, vxID_CAT_DELETE, "Delete");
  namedesc->AddItem(deletebutton, 0);
  namedesc->SetFromObj(filter);
  auto* label = new wxStaticText(this, wxID_ANY, "Sorting Expression");
  expreditor = new vxExpressionEditor(this, wxID_ANY, categories->GetLocalMapPtr(), true,
                                      multiLine, false);
  wxString message;
  // The expression text comes from the stored filter; any message SetData returns is not shown.
  expreditor->SetData(filter->ToString(), message);
  filepicker = new vxRelativeFilePicker(this, wxID_ANY, categories, index, false, "filepicker");
  box = new wxStaticBoxSizer(wxVERTICAL, this, MakeMainLabel());
  box->Add(namedesc, 0, wxEXPAND);
  box->Add(label, 0, wxALL, 3);
  box->Add(expreditor, multiLine ? 1 : 0, wxEXPAND);
  box->Add(filepicker, 0, wxEXPAND);
  SetSizer(box);
  Fit();
}

wxString vxCategoryEditor::MakeMainLabel() const {
  // Example: index 3 named "A&B" gives "Category  3: A&&B", the ampersand doubled so the label
  // shows it literally rather than as a mnemonic.
  return "Category  " + wxString::Format("%lu", index) + ": " + wxControl::EscapeMnemonics(filter->GetName());
}

wxString vxCategoryEditor::GetBoxName() const { return box->GetStaticBox()->GetLabelText(); }

bool vxCategoryEditor::SaveData(wxString& message) {
  // CheckFilter returns null, with the reason in message, when the expression is refused, and
  // nothing is stored then.
  vxExpressionFilter* made = expreditor->CheckFilter(message);
  if (!made) return false;
  made->SetName(namedesc->TryGetName());
  made->SetDescription(namedesc->GetDesc());
  // The category slot takes the new filter, named and described as typed; filter follows it so
  // later labels read the saved name.
  categories->ReplaceAtIndex(unsigned(index), made);
  filter = made;
  return true;
}

void vxCategoryEditor::ChangeCategoryIndex(unsigned long indexIn) {
  wxASSERT_MSG(indexIn < categories->GetCount(), "no such category");
  index = indexIn;
  // The label shows the new number, and the picker must address the same category under its new
  // index.
  box->GetStaticBox()->SetLabel(MakeMainLabel());
  filepicker->ChangeCategoryIndex(indexIn);
}

// UnEnable covers only the delete button and expression; DisableAll also locks the name,
// description and file picker.
void vxCategoryEditor::UnEnable(bool disable) {
  deletebutton->Enable(!disable);
  expreditor->Enable(!disable);
}

void vxCategoryEditor::DisableAll(bool disable) {
  UnEnable(disable);
  namedesc->GetNameBox()->Enable(!disable);
  namedesc->GetDescBox()->Enable(!disable);
  filepicker->Enable(!disable);
}

void vxCategoryEditor::ProcessDeleteBtn(wxCommandEvent& event) {
  // The index travels in the event, and Skip lets the click go on to the notebook, which does the
  // deletion.
  event.SetInt(int(index));
  event.Skip();
}

// ---------------------------------------------------------------- notebook

wxBEGIN_EVENT_TABLE(vxCategoryEditorsNotebook, wxPanel)
  EVT_BUTTON(vxID_CAT_DELETE, vxCategoryEditorsNotebook::ProcessDeleteBtn)
wxEND_EVENT_TABLE()

vxCategoryEditorsNotebook::vxCategoryEditorsNotebook(vxCategories* categoriesIn, wxWindow* parent,
                                                     wxWindowID id, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      categories(categoriesIn) {
  wxASSERT_MSG(categoriesIn, "no categories");
  notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_TOP,
                            "categorynotebook");
  // One page per existing category, category n on page n until a default page is put in front.
  for (unsigned long n = 0; n < categories->GetCount(); ++n)
    notebook->AddPage(MakeEditor(n), wxControl::EscapeMnemonics(categories->NameAtIndex(unsigned(n))));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(notebook, 1, wxEXPAND);
  SetSizer(sizer);
  Fit();
}

vxCategoryEditor* vxCategoryEditorsNotebook::MakeEditor(unsigned long n) {
  // Slot n is written without a bound check, so callers keep n below MAXCATS.
  editors[n] = new vxCategoryEditor(notebook, wxID_ANY, categories, n, true, "categoryeditor");
  return editors[n];
}

bool vxCategoryEditorsNotebook::CategoryAdded() {
  // Called after the categories gained one, so the new category is the last one and its slot must
  // still be empty.
  const unsigned long n = categories->GetCount() - 1;
  wxASSERT_MSG(n < MAXCATS && !editors[n], "the slot of the new category is taken");
  // Added without being selected, so the page the user is on stays shown.
  notebook->AddPage(MakeEditor(n), wxControl::EscapeMnemonics(categories->NameAtIndex(unsigned(n))), false);
  Refresh();
  return true;
}

bool vxCategoryEditorsNotebook::DeleteCategory(unsigned long index) {
  wxASSERT_MSG(index < categories->GetCount(), "no such category");
  if (index >= categories->GetCount()) return false;
  vxCategoryEditor* gone = editors[index];
  // With the default page first, category n is page n+1. RemovePage takes the page out without
  // destroying the window.
  notebook->RemovePage(index + (hasdefault ? 1 : 0));
  categories->DeleteAtIndex(unsigned(index));
  // The click that asked for this is still on its way up from the
  // editor's button: destroy the editor once it has been handled.
  gone->Hide();
  CallAfter([gone] { gone->Destroy(); });
  // Later editors move down one slot and are renumbered, keeping editors filled from slot 0
  // without gaps, as SaveAll needs; e.g. deleting 2 of 5 moves editors 3 and 4 to slots 2 and 3.
  for (unsigned long n = index; n + 1 < MAXCATS; ++n) {
    editors[n] = editors[n + 1];
    if (editors[n]) editors[n]->ChangeCategoryIndex(n);
  }
  // The top slot has no successor to copy from, so it is cleared.
  editors[MAXCATS - 1] = nullptr;
  return true;
}

bool vxCategoryEditorsNotebook::SaveAll() {
  // Saves in index order and stops at the first refused expression after a message naming its
  // category; earlier categories stay saved.
  for (unsigned long n = 0; n < MAXCATS && editors[n]; ++n) {
    wxString message;
    if (!editors[n]->SaveData(message)) {
      vxmsg::Show("Error in " + editors[n]->MakeMainLabel() + ":\n" + message,
                  "Expression Error!", wxOK | wxICON_ERROR);
      return false;
    }
  }
  return true;
}

bool vxCategoryEditorsNotebook::SetToInclDefault(vxDefaultCategoryEditor* editor) {
  // Only one default page at a time, and a null editor is refused.
  if (hasdefault || !editor) return false;
  // Inserted as page 0 and unselected; the hasdefault flag set next drives DeleteCategory's page
  // offset.
  notebook->InsertPage(0, editor, "Default", false);
  hasdefault = true;
  defaultpage = editor;
  return true;
}

void vxCategoryEditorsNotebook::DropDefaultPage() {
  if (!hasdefault) return;
  // The page window survives removal; the caller destroys it.
  notebook->RemovePage(0);
  hasdefault = false;
  defaultpage = nullptr;
}

void vxCategoryEditorsNotebook::UnEnable(bool disable) {
  for (vxCategoryEditor* editor : editors)
    if (editor) editor->UnEnable(disable);
}

void vxCategoryEditorsNotebook::DisableAll(bool disable) {
  for (vxCategoryEditor* editor : editors)
    if (editor) editor->DisableAll(disable);
}

void vxCategoryEditorsNotebook::ReloadFiles() {
  for (vxCategoryEditor* editor : editors)
    if (editor) editor->GetFilePicker()->ReloadNames();
}

void vxCategoryEditorsNotebook::ProcessDeleteBtn(wxCommandEvent& event) {
  // Skip passes the click on to the page, which re-enables its add button now that the count fell.
  DeleteCategory((unsigned long)event.GetInt());
  event.Skip();
}

// ---------------------------------------------------------------- default category

wxBEGIN_EVENT_TABLE(vxDefaultCategoryEditor, wxPanel)
  EVT_CHECKBOX(vxID_CAT_USEDEFAULT, vxDefaultCategoryEditor::ProcessCheckDefault)
wxEND_EVENT_TABLE()

vxDefaultCategoryEditor::vxDefaultCategoryEditor(wxWindow* parent, vxCategories* categoriesIn,
                                                 wxWindowID id, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      categories(categoriesIn) {
  wxASSERT_MSG(categoriesIn, "no categories");
  usebox = new wxCheckBox(this, vxID_CAT_USEDEFAULT, "Use remainder as an extra Category");
  box = new wxStaticBoxSizer(wxVERTICAL, this, "Default Catgeory");
  // The name editor and picker are children of the static box because they are the box sizer's
  // items.
  namedesc = new vxNameDescEditor(box->GetStaticBox(), wxID_ANY, false, false, wxID_ANY,
                                  "default name", "", "namedesc");
  namedesc->SetFromObj(categories);
  filepicker = new vxRelativeFilePicker(box->GetStaticBox(), wxID_ANY, categories,
                                        vxCategories::DEFCAT, false, "filepicker");
  box->Add(namedesc, 0, wxEXPAND);
  box->Add(filepicker, 0, wxEXPAND);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(usebox, 0, wxALL, 3);
  sizer->Add(box, 0, wxEXPAND);
  SetSizer(sizer);
  Fit();
  // The checkbox and the enabled state both start from the stored flag.
  usebox->SetValue(categories->UsesDefault());
  SetDefaultEnable(categories->UsesDefault());
}

// The use checkbox itself is left alone, so the default can always be switched back on.
void vxDefaultCategoryEditor::SetDefaultEnable(bool enable) {
  namedesc->Enable(enable);
  filepicker->Enable(enable);
}

void vxDefaultCategoryEditor::ReloadNames() {
  namedesc->SetFromObj(categories);
  filepicker->ReloadNames();
}

void vxDefaultCategoryEditor::SaveDefault() {
  categories->SetName(namedesc->TryGetName());
  categories->SetDescription(namedesc->GetDesc());
  categories->SetUseDefault(usebox->GetValue());
}

void vxDefaultCategoryEditor::TakeEdits(const vxDefaultCategoryEditor& other) {
  // ChangeValue sends no text event and clears the modified flag, so MarkDirty carries that flag
  // over separately.
  namedesc->GetNameBox()->ChangeValue(other.namedesc->GetNameBox()->GetValue());
  namedesc->GetDescBox()->ChangeValue(other.namedesc->GetDescBox()->GetValue());
  if (other.namedesc->GetNameBox()->IsModified()) namedesc->GetNameBox()->MarkDirty();
}

void vxDefaultCategoryEditor::ProcessCheckDefault(wxCommandEvent&) {
  // The flag is written to the categories at once, before the widgets change.
  SaveDefault();
  if (usebox->GetValue()) {
    SetDefaultEnable(true);
    // Turning the default on shows the stored name and file again, read back from what SaveDefault
    // just wrote.
    ReloadNames();
  } else {
    SetDefaultEnable(false);
  }
}

// ---------------------------------------------------------------- the page

wxBEGIN_EVENT_TABLE(vxMainCategoriesEditor, wxPanel)
  EVT_BUTTON(vxID_CAT_DELETE, vxMainCategoriesEditor::ProcessDeleteBtn)
  EVT_BUTTON(vxID_CAT_ADD, vxMainCategoriesEditor::ProcessAddBtn)
wxEND_EVENT_TABLE()

vxMainCategoriesEditor::vxMainCategoriesEditor(wxWindow* parent, vxCategories* categoriesIn,
                                               wxWindowID id, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      categories(categoriesIn) {
  wxASSERT_MSG(categoriesIn, "no categories");
  heading = new wxStaticText(this, wxID_ANY, "Category Editing");
  helptext = new wxStaticText(this, wxID_ANY, helpmsg);
  helptext->Wrap(help_width);
  defeditor = new vxDefaultCategoryEditor(this, categories, wxID_ANY, "defaultcategory");
  listbox = new wxStaticBoxSizer(wxVERTICAL, this, "Category Editing List");
  // The add button and the notebook are children of the list's static box.
  addbutton = new wxButton(listbox->GetStaticBox(), vxID_CAT_ADD, "Add Category");
  bookeditor = new vxCategoryEditorsNotebook(categories, listbox->GetStaticBox(), wxID_ANY,
                                             "categorynotebookeditor");
  listbox->Add(addbutton, 0, wxALL, 3);
  listbox->Add(bookeditor, 1, wxEXPAND);
  mainsizer = new wxBoxSizer(wxVERTICAL);
  mainsizer->Add(heading, 0, wxALL, 3);
  mainsizer->Add(helptext, 0, wxEXPAND | wxALL, 3);
  mainsizer->Add(defeditor, 0, wxEXPAND | wxALL, 1);
  mainsizer->Add(listbox, 1, wxEXPAND);
  SetSizer(mainsizer);
  Fit();
  // Adding is possible only below vxCategories::MAXCATS categories.
  addbutton->Enable(categories->GetCount() < vxCategories::MAXCATS);
}

bool vxMainCategoriesEditor::SaveCategories() {
  // The default's name and flag are written first; the result only tells whether every category's
  // expression was saved.
  defeditor->SaveDefault();
  return bookeditor->SaveAll();
}

bool vxMainCategoriesEditor::DefaultFileIsDerived() const {
  // An unused default or an absolute path is never derived. A relative path counts as derived when
  // it equals CategoryFileName of the default's name, or the search name passed through UBReplace
  // with UFNAME_DELIMS plus ".html".
  if (!categories->UsesDefault() || !categories->RelativePathAtIndex(vxCategories::DEFCAT))
    return false;
  const wxString path = categories->PathAtIndex(vxCategories::DEFCAT);
  if (path == CategoryFileName(categories->GetName())) return true;
  return !searchname.empty() && path == UBReplace(searchname, UFNAME_DELIMS) + ".html";
}

bool vxMainCategoriesEditor::ChangeSearchName(wxString name) {
  wxASSERT_MSG(categories, "no categories");
  // A path the user picked is kept; so is the file when another category
  // writes to the one the name gives (the name it came from stays known).
  if (!DefaultFileIsDerived() || !categories->ChangeDefaultFName(name)) return false;
  // Remembered so the next change still sees the file as derived from this name.
  searchname = name;
  defeditor->ReloadNames();
  return true;
}

void vxMainCategoriesEditor::ReloadFiles() {
  defeditor->GetFilePicker()->ReloadNames();
  bookeditor->ReloadFiles();
}

bool vxMainCategoriesEditor::ChangeToHorizontal() {
  if (!vertical) return false;
  // The replacement is built with the notebook as parent and given the unsaved name and
  // description typed into the old editor.
  auto* made = new vxDefaultCategoryEditor(bookeditor->GetNotebook(), categories, wxID_ANY,
                                           "defaultcategory");
  made->TakeEdits(*defeditor);
  bookeditor->SetToInclDefault(made);
  // Detached before Destroy so the sizer keeps no pointer to the destroyed window.
  mainsizer->Detach(defeditor);
  defeditor->Destroy();
  defeditor = made;
  vertical = false;
  // The new editor's checkbox starts enabled, so a read-only page reapplies its state.
  if (uneditable) SetUnEditable(true);
  RelayoutGrown(this);
  return true;
}

bool vxMainCategoriesEditor::ChangeToVertical() {
  if (vertical) return false;
  auto* made = new vxDefaultCategoryEditor(this, categories, wxID_ANY, "defaultcategory");
  made->TakeEdits(*defeditor);
  // The old editor is a notebook page; removing the page leaves its destruction to Destroy below.
  bookeditor->DropDefaultPage();
  // Index 2 puts it back after the heading and help text, where the constructor placed it.
  mainsizer->Insert(2, made, 0, wxEXPAND | wxALL, 1);
  defeditor->Destroy();
  defeditor = made;
  vertical = true;
  if (uneditable) SetUnEditable(true);
  // The default editor's rows join the page before the page has the room.
  RelayoutGrown(this);
  return true;
}

void vxMainCategoriesEditor::ChangeLayout(bool wanted) {
  if (vertical == wanted) return;
  // The frame tells its height before its windows have their new size (a
  // window manager answers a resize later).
  Hide();
  if (wanted)
    ChangeToVertical();
  else
    ChangeToHorizontal();
  Show();
  // The scrolled parent recomputes its virtual size for the new layout before laying out again.
  GetParent()->FitInside();
  GetParent()->Layout();
}

void vxMainCategoriesEditor::SetUnEditable(bool flag) {
  // Remembered so a layout change can reapply it to the rebuilt default editor.
  uneditable = flag;
  defeditor->GetUseBox()->Enable(!flag);
  // Even when editable, adding stays off at the category limit.
  addbutton->Enable(!flag && categories->GetCount() < vxCategories::MAXCATS);
  bookeditor->UnEnable(flag);
}

void vxMainCategoriesEditor::DisableContents(bool readonly) {
  SetUnEditable(readonly);
  bookeditor->DisableAll(readonly);
  // The default's fields are editable only when the page is not read-only and the default is in
  // use.
  defeditor->SetDefaultEnable(!readonly && categories->UsesDefault());
}

void vxMainCategoriesEditor::ProcessAddBtn(wxCommandEvent&) {
  const wxString name = vxmsg::AskText("Please enter a non-blank name for the Category",
                                       "Catalog Name Entry", "New Category", this);
  // An empty answer, from cancelling or a blank entry, adds nothing.
  if (name.empty()) return;
  // Its file is made distinct: two categories never write into one file.
  if (!categories->AddNewCategory(name)) return;
  bookeditor->CategoryAdded();
  // At the limit the button stays off until a deletion re-enables it.
  if (categories->GetCount() >= vxCategories::MAXCATS) addbutton->Enable(false);
  // A category's page may need more room: a scrolled parent page re-fits.
  SendSizeEventToParent();
}

void vxMainCategoriesEditor::ProcessDeleteBtn(wxCommandEvent&) {
  // Reached after the notebook has deleted the category, so the count is below the limit; only a
  // read-only page keeps the button off.
  addbutton->Enable(!uneditable);
}
