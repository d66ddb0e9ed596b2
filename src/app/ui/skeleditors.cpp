/*
 * Each editor panel points at one store-owned skeleton and holds text boxes for it. LoadSkeleton
 * copies the skeleton's texts, name and description into the boxes; only SaveSkeleton, run by the
 * Save button, copies them back, so Restore or a switch to another skeleton drops unsaved edits.
 * The core panel builds the name editor, the guide and the first two notebook pages. Each subclass
 * constructor appends its own pages after the base's and then calls ChangeSkeleton, which checks
 * the kind and loads. The global tab keeps at most one panel per kind, made on first need, and
 * swaps the shown one in its sizer when the selected entry's kind differs.
 */
#include "app/ui/skeleditors.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <memory>

#include "core/tracelog.h"
#include "core/ui/widgets.h"

// ---- vxSkelEditCore ----

vxSkelEditCore::vxSkelEditCore(wxWindow* parent, wxWindowID id, vxs_Skeltype kind,
                               const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      editedkind(kind) {
  namedesc = new vxNameDescEditor(this, wxID_ANY, false, false, wxID_ANY, "default name",
                                  wxEmptyString, "vxNameDescEditor");
  // Save and Restore are children of the name editor and are added to it through AddItem, not to
  // this panel's sizer.
  savebutton = new wxButton(namedesc, vxID_SKELSAVE, "Save");
  restorebutton = new wxButton(namedesc, vxID_SKELRESTORE, "Restore");
  namedesc->AddItem(savebutton, 0);
  namedesc->AddItem(restorebutton, 0);
  guidebox = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_WORDWRAP);
  pages = new wxNotebook(this, wxID_ANY);
  // Core pages come first, so every kind's notebook opens with these two tabs. A multiple-kind
  // editor ends up with Header and Footer, Items, Category Header and Footer, Category Links,
  // Extra.
  headfoot = AddPage("Header and Footer", "Main Header Skeleton", "Main Footer Skeleton", 6);
  items = AddPage("Items", "Item Skeleton", "Item Separator Skeleton", 7);

  // The guide wraps and scrolls: its best size would follow its text.
  guidebox->SetMinSize(FromDIP(wxSize(150, 60)));
  // The guide goes below the pages: beside them it would leave the pages
  // too narrow for their tabs and for a line of markup.
  auto* texts = new wxBoxSizer(wxVERTICAL);
  // Of any spare height the pages take 3 parts and the guide 2: with 100 spare pixels, 60 and 40.
  texts->Add(pages, 3, wxEXPAND | wxALL, 3);
  texts->Add(guidebox, 2, wxEXPAND | wxALL, 3);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(namedesc, 0, wxEXPAND | wxALL, 1);
  column->Add(texts, 1, wxEXPAND | wxALL, 3);
  SetSizer(column);
  Fit();

  // The buttons sit in the name editor; their clicks climb to here.
  Bind(wxEVT_BUTTON, &vxSkelEditCore::SaveButton, this, vxID_SKELSAVE);
  Bind(wxEVT_BUTTON, &vxSkelEditCore::RestoreButton, this, vxID_SKELRESTORE);
}

vxTwoTexts* vxSkelEditCore::AddPage(const wxString& title, const wxString& first,
                                    const wxString& second, unsigned long proportion) {
  auto* texts = new vxTwoTexts(pages, first, second, proportion, true, wxID_ANY, "vxTwoTexts");
  pages->AddPage(texts, title);
  return texts;
}

// Without a skeleton this falls back to the kind given at construction; with one the two agree,
// since ChangeSkeleton accepts only that kind.
vxs_Skeltype vxSkelEditCore::GetSkelType() const {
  wxASSERT_MSG(skeleton, "no skeleton edited");
  return skeleton ? skeleton->GetSkelType() : editedkind;
}

// A null skeleton returns false and leaves the boxes as they were.
bool vxSkelEditCore::CLoadItems(const vxSkeletonCore* skel) {
  if (!skel) return false;
  guidebox->SetValue(skel->GetGuide());
  headfoot->SetBoth(skel->main_header, skel->main_footer);
  items->SetBoth(skel->item, skel->item_separator);
  namedesc->SetFromObj(skel);
  return true;
}

bool vxSkelEditCore::CStoreItems(vxSkeletonCore* skel) {
  if (!skel) return false;
  skel->SetGuide(guidebox->GetValue());
  headfoot->GetBoth(&skel->main_header, &skel->main_footer);
  items->GetBoth(&skel->item, &skel->item_separator);
  // A blank name keeps the skeleton's name and description.
  namedesc->ChangeObj(skel);
  return true;
}

// On refusal the current skeleton and the boxes stay as they were. On success the boxes are
// reloaded, dropping unsaved edits to the previous skeleton.
bool vxSkelEditCore::ChangeSkeleton(vxSkeletonCore* skel) {
  if (!skel || skel->GetSkelType() != editedkind) return false;
  skeleton = skel;
  return LoadSkeleton();
}

// SaveSkeleton's result is dropped; with no skeleton set, the click changes nothing.
void vxSkelEditCore::SaveButton(wxCommandEvent&) { SaveSkeleton(); }

// Unsaved edits are dropped.
void vxSkelEditCore::RestoreButton(wxCommandEvent&) { LoadSkeleton(); }

// ---- vxSkelEditBase ----

vxSkelEditBase::vxSkelEditBase(wxWindow* parent, wxWindowID id, vxs_Skeltype kind,
                               const wxString& name)
    : vxSkelEditCore(parent, id, kind, name) {
  // Added after the core's two pages, so it is the third tab.
  categoryheadfoot = AddPage("Category Header and Footer", "Category Header Skeleton",
                             "Category Footer Skeleton", 6);
}

bool vxSkelEditBase::CLoadExtra(const vxSkeletonBase* skel) {
  if (!skel) return false;
  categoryheadfoot->SetBoth(skel->category_header, skel->category_footer);
  return true;
}

bool vxSkelEditBase::CStoreExtra(vxSkeletonBase* skel) {
  if (!skel) return false;
  categoryheadfoot->GetBoth(&skel->category_header, &skel->category_footer);
  return true;
}

// ---- the three editors ----

vxSkelEditSingle::vxSkelEditSingle(wxWindow* parent, wxWindowID id, vxSkeletonSingle* skel,
                                   const wxString& name)
    : vxSkelEditBase(parent, id, vxs_SINGLE, name) {
  // With a null skeleton the panel edits nothing, and the global tab's ChangePanel refuses such a
  // panel.
  if (skel) ChangeSkeleton(skel);
}

bool vxSkelEditSingle::LoadSkeleton() {
  // The cast rests on ChangeSkeleton having accepted only a vxs_SINGLE skeleton; with none set it
  // is null and CLoadItems returns false.
  auto* skel = static_cast<vxSkeletonSingle*>(skeleton);
  // The && stops at the first false, so the category page is left untouched when the core load
  // fails.
  return CLoadItems(skel) && CLoadExtra(skel);
}

bool vxSkelEditSingle::SaveSkeleton() {
  auto* skel = static_cast<vxSkeletonSingle*>(skeleton);
  return CStoreItems(skel) && CStoreExtra(skel);
}

vxSkelEditMultiple::vxSkelEditMultiple(wxWindow* parent, wxWindowID id, vxSkeletonMultiple* skel,
                                       const wxString& name)
    : vxSkelEditBase(parent, id, vxs_MULTIPLE, name) {
  links = AddPage("Category Links", "Category Link", "Category Link Separator", 7);
  extra = AddPage("Extra", "Header Below Category Links", "Category Separator", 6);
  if (skel) ChangeSkeleton(skel);
}

bool vxSkelEditMultiple::LoadSkeleton() {
  auto* skel = static_cast<vxSkeletonMultiple*>(skeleton);
  // Checked here because this loader reads the skeleton's fields itself before CLoadItems would
  // test for null.
  if (!skel) return false;
  links->SetBoth(skel->category_link, skel->category_link_separator);
  extra->SetBoth(skel->header_below_links, skel->category_separator);
  return CLoadItems(skel) && CLoadExtra(skel);
}

bool vxSkelEditMultiple::SaveSkeleton() {
  auto* skel = static_cast<vxSkeletonMultiple*>(skeleton);
  if (!skel) return false;
  links->GetBoth(&skel->category_link, &skel->category_link_separator);
  extra->GetBoth(&skel->header_below_links, &skel->category_separator);
  return CStoreItems(skel) && CStoreExtra(skel);
}

vxSkelEditFicPart::vxSkelEditFicPart(wxWindow* parent, wxWindowID id, vxSkeletonFicPart* skel,
                                     const wxString& name)
    : vxSkelEditCore(parent, id, vxs_FICPART, name) {
  grouplinks = AddPage("Group Links", "Group Link", "Group Link Separator", 7);
  partlinks = AddPage("Part Links", "Part Link", "Part Link Separator", 7);
  if (skel) ChangeSkeleton(skel);
}

bool vxSkelEditFicPart::LoadSkeleton() {
  auto* skel = static_cast<vxSkeletonFicPart*>(skeleton);
  if (!skel) return false;
  grouplinks->SetBoth(skel->group_link, skel->group_link_separator);
  partlinks->SetBoth(skel->part_link, skel->part_link_separator);
  // The fic-part kind has no category texts, so only the core load follows.
  return CLoadItems(skel);
}

bool vxSkelEditFicPart::SaveSkeleton() {
  auto* skel = static_cast<vxSkeletonFicPart*>(skeleton);
  if (!skel) return false;
  grouplinks->GetBoth(&skel->group_link, &skel->group_link_separator);
  partlinks->GetBoth(&skel->part_link, &skel->part_link_separator);
  return CStoreItems(skel);
}

// ---- vxGlobalSkeletonEdit ----

vxGlobalSkeletonEdit::vxGlobalSkeletonEdit(wxWindow* parent, wxWindowID id,
                                           vxSkelCollection* skelstore)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
              "vxGlobalSkeletonEdit"),
      store(skelstore) {
  wxASSERT_MSG(store, "no skeleton store");
  // The list is owned here and freed when the constructor ends; a null list gives an empty list
  // box.
  std::unique_ptr<wxArrayString> names(store->GetNameList());
  list = new wxListBox(this, vxID_SKELLIST, wxDefaultPosition, wxDefaultSize,
                       names ? *names : wxArrayString());
  // Entry 0 is shown in a single-kind editor and selected, matching the defaults shownkind
  // vxs_SINGLE and lastindex 0, so selecting entry 0 again is ignored.
  singlepanel = new vxSkelEditSingle(this, wxID_ANY, store->AtIndexS(0), "vxSkelEditSingle");
  list->SetSelection(0);
  // The list is as wide as its names, up to a limit past which a long name
  // scrolls rather than widen the window; the editor gets the rest.
  list->SetMinSize(wxSize(std::min(list->GetBestSize().x, FromDIP(320)), -1));
  hbox = new wxBoxSizer(wxHORIZONTAL);
  hbox->Add(list, 0, wxEXPAND | wxALL, 3);
  hbox->Add(singlepanel, 1, wxEXPAND | wxALL, 3);
  SetSizer(hbox);
  Fit();
  Layout();
  Bind(wxEVT_LISTBOX, &vxGlobalSkeletonEdit::ListSelect, this, vxID_SKELLIST);
}

void vxGlobalSkeletonEdit::ListSelect(wxCommandEvent&) {
  const int index = list->GetSelection();
  // No selection, or the entry already shown, changes nothing.
  if (index == wxNOT_FOUND || index == lastindex) return;
  const unsigned n = unsigned(index);
  // Example: selecting an entry of multiple kind while the single editor shows calls ToMultiple,
  // which makes the multiple editor on first use and swaps it in.
  switch (store->GetSkelType(n)) {
    case vxs_SINGLE:
      ToSingle(store->AtIndexS(n));
      break;
    case vxs_MULTIPLE:
      ToMultiple(store->AtIndexM(n));
      break;
    case vxs_FICPART:
      ToFicPart(store->AtIndexF(n));
      break;
  }
  // Updated whatever ToKind returned, so the same entry is not handled twice in a row.
  lastindex = index;
}

bool vxGlobalSkeletonEdit::ToSingle(vxSkeletonSingle* skel) {
  return ToKind(vxs_SINGLE, skel, "vxGlobalSkeletonEdit::ToSingle");
}

bool vxGlobalSkeletonEdit::ToMultiple(vxSkeletonMultiple* skel) {
  return ToKind(vxs_MULTIPLE, skel, "vxGlobalSkeletonEdit::ToMultiple");
}

bool vxGlobalSkeletonEdit::ToFicPart(vxSkeletonFicPart* skel) {
  return ToKind(vxs_FICPART, skel, "vxGlobalSkeletonEdit::ToFicPart");
}

bool vxGlobalSkeletonEdit::ToKind(vxs_Skeltype kind, vxSkeletonCore* skel, const wxString& fname) {
  vxXLogMessage(fname, 1);
  wxCHECK_MSG(skel, false, "no skeleton to edit");
  vxSkelEditCore* panel = PanelOf(kind);
  // Same kind: the shown panel just changes skeleton. Picking the skeleton it already edits
  // returns false and keeps its unsaved edits.
  if (kind == shownkind) {
    vxXLogMessage(fname, 2);
    if (panel->GetSkeleton() == skel) return false;
    panel->ChangeSkeleton(skel);
  } else {
    vxXLogMessage(fname, 3);
    // Another kind: a panel made earlier is reused and reloaded; otherwise one is made already
    // holding skel.
    if (panel)
      panel->ChangeSkeleton(skel);
    else
      panel = MakePanel(kind, skel);
    // ChangePanel compares against shownkind, so it must run before shownkind is updated below;
    // afterwards it would refuse the swap.
    ChangePanel(panel);
  }
  shownkind = kind;
  vxXLogMessage(fname, 4);
  return true;
}

// Null for a kind whose panel has not been made yet.
vxSkelEditCore* vxGlobalSkeletonEdit::PanelOf(vxs_Skeltype kind) const {
  switch (kind) {
    case vxs_SINGLE:
      return singlepanel;
    case vxs_MULTIPLE:
      return multiplepanel;
    case vxs_FICPART:
      return ficpartpanel;
  }
  return nullptr;
}

// The new panel is stored in its member, so later switches to this kind reuse it. It is a child of
// this tab but stays outside the sizer until ChangePanel puts it in.
vxSkelEditCore* vxGlobalSkeletonEdit::MakePanel(vxs_Skeltype kind, vxSkeletonCore* skel) {
  switch (kind) {
    case vxs_SINGLE:
      return singlepanel = new vxSkelEditSingle(this, wxID_ANY, static_cast<vxSkeletonSingle*>(skel),
                                                "vxSkelEditSingle");
    case vxs_MULTIPLE:
      return multiplepanel = new vxSkelEditMultiple(
                 this, wxID_ANY, static_cast<vxSkeletonMultiple*>(skel), "vxSkelEditMultiple");
    case vxs_FICPART:
      return ficpartpanel = new vxSkelEditFicPart(
                 this, wxID_ANY, static_cast<vxSkeletonFicPart*>(skel), "vxSkelEditFicPart");
  }
  return nullptr;
}

bool vxGlobalSkeletonEdit::ChangePanel(vxSkelEditCore* panel) {
  // Refuses a panel with no skeleton and a panel of the kind already shown.
  if (!panel || !panel->GetSkeleton() || panel->GetSkelType() == shownkind) return false;
  vxSkelEditCore* old = PanelOf(shownkind);
  panel->Show();
  // The new panel is shown before it takes the old one's sizer slot. The old one is only hidden
  // and stays reachable through PanelOf for reuse.
  hbox->Replace(old, panel);
  old->Hide();
  RelayoutGrown(this);
  return true;
}
