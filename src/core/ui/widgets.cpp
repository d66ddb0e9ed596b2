/*
 * Builds the small form panels and helpers the dialogs use; each panel creates its child controls,
 * lays them out in box sizers and fits itself in its constructor. The two name editors keep the
 * last accepted name in `stored` and put it back, with a message, when the name box loses focus
 * holding only blanks. The labelled edits share a core that owns the label and the layout, and
 * each subclass must create its `editor` before calling SetUpWidgets. The number rows keep
 * `maxvalue` in step with the spin control's range.
 */
#include "core/ui/widgets.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/filepicker.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <memory>

#include "core/baseobj.h"
#include "core/globalsettings.h"
#include "core/msgbox.h"
#include "core/tracelog.h"
#include "core/utils.h"

namespace {

const wxString blank_name_message = "Blank names are not allowed! Reverting to the previous name.";

void ShowBlankNameMessage() { vxmsg::Show(blank_name_message, "Error!", wxOK); }

}  // namespace

// Lines are kept as asked: for "a", "  " and "" with trim and skipEmpty, only "a" remains. The
// unique_ptr frees an array left empty and null is returned; a filled one is released to the
// caller.
wxArrayString* TextCtrl2List(const wxTextCtrl* control, bool trim, bool skipEmpty) {
  wxCHECK_MSG(control, nullptr, "no text control");
  auto lines = std::make_unique<wxArrayString>();
  for (int i = 0; i < control->GetNumberOfLines(); ++i) {
    wxString line = control->GetLineText(i);
    if (trim) line.Trim(true).Trim(false);
    if (skipEmpty && line.empty()) continue;
    lines->Add(line);
  }
  return lines->IsEmpty() ? nullptr : lines.release();
}

wxButton* NewSmallButton(wxWindow* parent, wxWindowID id, const wxString& label) {
  auto* button = new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  button->SetMinSize(button->GetBestSize());
  return button;
}

// IncTo only raises each dimension: a 100x40 client area under a sizer needing 150x30 becomes
// 150x40, never smaller. Without a sizer only the layout runs.
void RelayoutGrown(wxWindow* window) {
  if (wxSizer* sizer = window->GetSizer()) {
    wxSize size = window->GetClientSize();
    size.IncTo(sizer->GetMinSize());
    window->SetClientSize(size);
  }
  window->Layout();
}

// ---------------------------------------------------------------- cut label

vxCutLabel::vxCutLabel(wxWindow* parent, const wxString& text, long ellipsize, int least, const wxString& name)
    : wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, ellipsize | wxST_NO_AUTORESIZE, name),
      least_(least) {
  FitRoom();
  // Skip keeps the default size handling. Whether the text is cut depends on the width, so the
  // tooltip is rechecked after each resize.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    ShowTip();
  });
}

void vxCutLabel::SetLabel(const wxString& label) {
  if (label == GetLabel()) return;
  wxStaticText::SetLabel(label);
  FitRoom();
  ShowTip();
}

// With least_ at 0, "Output Directory : " may shrink to "Output" plus the ellipsis, while a
// one-word text gets its whole width and is never cut. A given least_ wider than the text is
// capped at the text's width.
void vxCutLabel::FitRoom() {
  const wxString text = GetLabelText();
  const wxString first = text.BeforeFirst(' ');
  const int whole = GetTextExtent(text).GetWidth();
  int least = least_;
  if (least <= 0)
    least = first.length() < text.length() ? GetTextExtent(first + wxString::FromUTF8("\xe2\x80\xa6")).GetWidth() : whole;
  // Its best size stays its whole text: a sizer with the room gives it that.
  SetMinSize(wxSize(std::min(least, whole), -1));
  InvalidateBestSize();
}

void vxCutLabel::ShowTip() {
  const wxString text = GetLabelText();
  const int width = GetClientSize().GetWidth();
  // Width 0 means the label has not been sized yet; without that check every label would get a
  // tooltip before its first layout. A 200-pixel text in a 150-pixel label takes the tooltip.
  const wxString tip = width > 0 && GetTextExtent(text).GetWidth() > width ? text : wxString();
  // This runs on every resize, so the tooltip is only touched when it changes.
  if (tip == tip_) return;
  tip_ = tip;
  if (tip.empty())
    UnsetToolTip();
  else
    SetToolTip(tip);
}

// ---------------------------------------------------------------- name editor

vxNameEditor::vxNameEditor(wxWindow* parent, const wxString& defaultName, wxWindowID id,
                           const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      stored(defaultName) {
  wxASSERT_MSG(!defaultName.IsEmpty(), "!default_name.IsEmpty()");
  label = new wxStaticText(this, wxID_ANY, "Name: ");
  namebox = new wxTextCtrl(this, vxID_NAMEBOX, defaultName);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  row->Add(namebox, 1, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, 3);
  SetSizer(row);
  Fit();
  // The box has the focus, not the panel: leaving the box is what counts.
  namebox->Bind(wxEVT_KILL_FOCUS, &vxNameEditor::OnLoseFocus, this);
}

bool vxNameEditor::IsEmpty() const { return namebox->GetValue().Strip(wxString::both).empty(); }

// An untouched box succeeds without changing `stored`, and a blank edit fails and leaves it alone.
// An accepted edit is stored trimmed ("  Tales " stores "Tales") while the box keeps its spaces.
// DiscardEdits makes the next call return at once.
bool vxNameEditor::TryCopy() {
  if (!namebox->IsModified()) return true;
  if (IsEmpty()) return false;
  stored = namebox->GetValue().Strip(wxString::both);
  namebox->DiscardEdits();
  return true;
}

void vxNameEditor::ShowEmptyMessage() { ShowBlankNameMessage(); }

// On refusal the message shows and the last accepted name returns to the box. ChangeValue sends no
// text event, and DiscardEdits keeps the restore from counting as an edit. Either way `stored` is
// returned.
wxString vxNameEditor::TryGet() {
  if (!TryCopy()) {
    ShowEmptyMessage();
    namebox->ChangeValue(stored);
    namebox->DiscardEdits();
  }
  return stored;
}

void vxNameEditor::OnLoseFocus(wxFocusEvent& event) {
  TryGet();
  event.Skip();
}

// ---------------------------------------------------------------- name and description

vxNameDescEditor::vxNameDescEditor(wxWindow* parent, wxWindowID id, bool descBelow,
                                   bool multiLineDesc, wxWindowID nameBoxId,
                                   const wxString& defaultName, const wxString& defaultDesc,
                                   const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      stored(defaultName),
      descbelow(descBelow),
      multiline(multiLineDesc) {
  wxASSERT_MSG(!defaultName.IsEmpty(), "!default_name.IsEmpty()");
  namelabel = new wxStaticText(this, wxID_ANY, "Name :");
  desclabel = new wxStaticText(this, wxID_ANY, "Description :");
  namebox = new wxTextCtrl(this, nameBoxId, defaultName);
  descbox = new wxTextCtrl(this, wxID_ANY, defaultDesc, wxDefaultPosition, wxDefaultSize,
                           multiLineDesc ? wxTE_MULTILINE : 0);

  namerow = new wxBoxSizer(wxHORIZONTAL);
  namerow->Add(namelabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  // Both boxes start at the same place.
  int gap = desclabel->GetBestSize().x - namelabel->GetBestSize().x;
  // "Description :" at 90 pixels and "Name :" at 50 give a 40-pixel spacer; a wider name label
  // gives 0 rather than a negative spacer.
  namerow->AddSpacer(std::max(gap, 0));
  // Proportion 10 leaves the name box most of the spare width: an item added with proportion 1
  // gets 1/11 of it.
  namerow->Add(namebox, 10, wxEXPAND | wxALL, 3);

  auto* descsizer = new wxBoxSizer(descBelow ? wxVERTICAL : wxHORIZONTAL);
  descsizer->Add(desclabel, 0, (descBelow ? 0 : wxALIGN_CENTER_VERTICAL) | wxALL, 3);
  descsizer->Add(descbox, 1,
                 wxEXPAND | (descBelow ? (wxLEFT | wxRIGHT | wxBOTTOM) : (wxRIGHT | wxTOP | wxBOTTOM)),
                 3);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(namerow, 0, wxEXPAND);
  top->Add(descsizer, descBelow ? 1 : 0, wxEXPAND);
  SetSizer(top);
  Fit();
  namebox->Bind(wxEVT_KILL_FOCUS, &vxNameDescEditor::OnLoseFocus, this);
}

// Items follow the name box in its row; proportion 0 keeps their natural width, and a positive one
// lets them stretch.
void vxNameDescEditor::AddItem(wxWindow* item, unsigned long proportion) {
  wxCHECK_RET(item, "no window to add");
  namerow->Add(item, int(proportion), (proportion > 0 ? wxEXPAND : 0) | wxRIGHT | wxTOP | wxBOTTOM,
               3);
  ++extraitems;
  namerow->Layout();
}

void vxNameDescEditor::AddItem(wxSizer* item, unsigned long proportion) {
  wxCHECK_RET(item, "no sizer to add");
  namerow->Add(item, int(proportion), (proportion > 0 ? wxEXPAND : 0) | wxRIGHT | wxTOP | wxBOTTOM,
               3);
  ++extraitems;
  namerow->Layout();
}

// Unlike vxNameEditor::IsEmpty, nothing is stripped: a box of spaces is not empty here, though
// TryCopy still refuses it.
bool vxNameDescEditor::IsNameEmpty() const { return namebox->GetValue().empty(); }

bool vxNameDescEditor::SetNameValue(const wxString& name) {
  wxString trimmed = name;
  trimmed.Trim(true).Trim(false);
  if (trimmed.empty()) return false;
  namebox->SetValue(trimmed);
  return true;
}

wxString vxNameDescEditor::GetDesc() const {
  return descbox->GetValue().Strip(wxString::both);
}

// A null object or a blank name returns false before anything changes. The loaded name becomes the
// fallback, and DiscardEdits keeps loading from counting as a user edit; the description goes in
// as the object holds it.
bool vxNameDescEditor::SetFromObj(const vxBaseObj* object) {
  if (!object || !SetNameValue(object->GetName())) return false;
  // A blank name typed later reverts to the name shown here.
  stored = namebox->GetValue();
  namebox->DiscardEdits();
  descbox->SetValue(object->GetDescription());
  return true;
}

// Unlike vxNameEditor::TryCopy, the accepted name is stored as typed, spaces included; only the
// blank test strips it.
bool vxNameDescEditor::TryCopy() {
  if (!namebox->IsModified()) return true;
  if (namebox->GetValue().Strip(wxString::both).empty()) return false;
  stored = namebox->GetValue();
  namebox->DiscardEdits();
  return true;
}

wxString vxNameDescEditor::TryGetName() {
  if (!TryCopy()) {
    ShowBlankNameMessage();
    namebox->ChangeValue(stored);
    namebox->DiscardEdits();
  }
  return namebox->GetValue();
}

// TryCopy runs first, so a blank name fails silently and leaves the object untouched. TryGetName
// then finds no pending edit and returns the box text. The description is written stripped.
bool vxNameDescEditor::ChangeObj(vxBaseObj* object) {
  if (!object || !TryCopy()) return false;
  object->SetName(TryGetName());
  object->SetDescription(GetDesc());
  return true;
}

void vxNameDescEditor::OnLoseFocus(wxFocusEvent& event) {
  TryGetName();
  event.Skip();
}

// ---------------------------------------------------------------- two texts

vxTwoTexts::vxTwoTexts(wxWindow* parent, const wxString& firstLabel, const wxString& secondLabel,
                       unsigned long proportion, bool multiLine, wxWindowID id,
                       const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      prop(proportion) {
  // The asserts fire only in debug builds, and the clamp keeps release builds in range: 0 becomes
  // 1 and 15 becomes 9, so box2 always keeps a share.
  wxASSERT_MSG(proportion > 0, "prp>0");
  wxASSERT_MSG(proportion < 10, "prp<10");
  prop = std::min(std::max(proportion, 1UL), 9UL);
  long style = multiLine ? (wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL) : 0;
  label1 = new wxStaticText(this, wxID_ANY, firstLabel);
  box1 = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, style);
  label2 = new wxStaticText(this, wxID_ANY, secondLabel);
  box2 = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, style);
  // Boxes that scroll ask for a few lines, not for their longest line: a
  // long template would widen the window past the screen and leave GTK less
  // room than it asked for.
  if (multiLine)
    for (wxTextCtrl* box : {box1, box2}) box->SetMinSize(FromDIP(wxSize(120, 60)));
  // Each label above its box, the pairs one below the other: the boxes get
  // the whole width, which their lines of markup need.
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(label1, 0, wxLEFT | wxRIGHT | wxTOP, 3);
  // With prop 3, box1 takes 3 and box2 takes 7 of every 10 parts of spare height.
  column->Add(box1, int(prop), wxEXPAND | wxALL, 3);
  column->Add(8, 8);
  column->Add(label2, 0, wxLEFT | wxRIGHT | wxTOP, 3);
  column->Add(box2, int(10 - prop), wxEXPAND | wxALL, 3);
  SetSizer(column);
  Fit();
}

void vxTwoTexts::SetBoth(const wxString& first, const wxString& second) {
  box1->SetValue(first);
  box2->SetValue(second);
}

void vxTwoTexts::GetBoth(wxString* first, wxString* second) const {
  if (first) *first = box1->GetValue();
  if (second) *second = box2->GetValue();
}

// ---------------------------------------------------------------- labelled edits

vxLabeledEditCore::vxLabeledEditCore(wxWindow* parent, wxWindowID id, const wxString& label,
                                     int gap, int orientation, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      labeltext(label),
      gapsize(gap),
      orient(orientation) {
  // The widget shows "label : ", while labeltext keeps the bare text that GetLabel returns.
  labelwidget = new wxStaticText(this, wxID_ANY, label + " : ");
}

void vxLabeledEditCore::SetLabel(const wxString& text) {
  labeltext = text;
  labelwidget->SetLabel(text + " : ");
}

wxString vxLabeledEditCore::GetLabel() const { return labeltext; }

// If `editor` is still null, the check returns before any layout. In a row the label is centred
// and the editor takes the spare width; in a column the editor spans the width at its own height,
// after a gap x gap spacer.
void vxLabeledEditCore::SetUpWidgets(int gap) {
  wxCHECK_RET(editor, "the editor comes before the layout");
  auto* sizer = new wxBoxSizer(orient);
  sizer->Add(labelwidget, 0, orient == wxHORIZONTAL ? wxALIGN_CENTER_VERTICAL : 0);
  sizer->Add(gap, gap);
  sizer->Add(editor, orient == wxHORIZONTAL ? 1 : 0, wxEXPAND);
  SetSizer(sizer);
  Fit();
}

vxLabeledEdit::vxLabeledEdit(wxWindow* parent, wxWindowID id, const wxString& label,
                             const wxString& value, int gap, int orientation,
                             const wxString& name)
    : vxLabeledEditCore(parent, id, label, gap, orientation, name) {
  box = new wxTextCtrl(this, wxID_ANY, value);
  editor = box;
  SetUpWidgets(gapsize);
}

void vxLabeledEdit::SetValue(const wxString& text) { box->SetValue(text); }

wxString vxLabeledEdit::GetValue() const { return box->GetValue(); }

void vxLabeledEdit::SetEditable(bool editable) { box->SetEditable(editable); }

// The caller's string is changed in place. A run of four underscores, "a____b", folds to "a__b"
// and then to "a_b"; the pass that replaces nothing ends the loop.
void vxLabeledEdit::SetFiletag(wxString& text) {
  text = UBReplace(text, UFNAME_DELIMS);
  // One pass of folding leaves pairs where three or more delimiters stood.
  while (text.Replace("__", "_") > 0) {
  }
  box->SetValue(text);
}

vxLabeledUIntEdit::vxLabeledUIntEdit(wxWindow* parent, const wxString& label,
                                     unsigned long maximum, unsigned long value, int gap,
                                     wxWindowID id, int orientation, const wxString& name)
    : vxLabeledEditCore(parent, id, label, gap, orientation, name),
      maxvalue(std::min(maximum, ZINTMAX)) {
  // The asserts fire only in debug builds. The member initializer and the next line clamp in
  // release, since the spin control holds an int.
  wxASSERT_MSG(maximum <= ZINTMAX, "maxv<=ZINTMAX");
  wxASSERT_MSG(value <= maximum, "data<=maxv");
  value = std::min(value, maxvalue);
  spin = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                        wxSP_ARROW_KEYS, 0, int(maxvalue), int(value));
  editor = spin;
  SetUpWidgets(gapsize);
}

bool vxLabeledUIntEdit::SetValue(unsigned long value) {
  // Values outside the spin control's current range are refused and leave it unchanged, so a 0 is
  // refused once the minimum is 1.
  if (value > maxvalue || value < (unsigned long)spin->GetMin()) return false;
  spin->SetValue(int(value));
  return true;
}

unsigned long vxLabeledUIntEdit::GetValue() const {
  return (unsigned long)std::max(spin->GetValue(), 0);
}

bool vxLabeledUIntEdit::ApplyMaximum(unsigned long lowest, unsigned long maximum) {
  if (maximum > ZINTMAX || maximum < lowest) return false;
  unsigned long value = std::min(GetValue(), maximum);
  maxvalue = maximum;
  spin->SetRange(int(lowest), int(maximum));
  // GTK widens the box to the digits of its range.
  spin->InvalidateBestSize();
  RelayoutGrown(this);
  spin->SetValue(int(std::max(value, lowest)));
  return true;
}

bool vxLabeledUIntEdit::ApplyValMax(unsigned long lowest, unsigned long value) {
  if (value > ZINTMAX || value < lowest) return false;
  // The maximum is only raised when the value needs it, never lowered, and the checks above mean
  // ApplyMaximum cannot refuse here. Maximum 100 with value 250 gives the range lowest..250
  // showing 250.
  if (maxvalue < value) ApplyMaximum(lowest, value);
  spin->SetValue(int(value));
  return true;
}

bool vxLabeledUIntEdit::SetMaximum(const unsigned long& maximum) {
  return ApplyMaximum(0, maximum);
}

bool vxLabeledUIntEdit::SetValMax(unsigned long value) { return ApplyValMax(0, value); }

// The starting value is the saved setting clamped to 1..200000, so the spin control starts in
// range.
vxFilesizeHintWidget::vxFilesizeHintWidget(wxWindow* parent, wxWindowID id)
    : vxLabeledUIntEdit(parent, "File Size Guide (KB)", 200000,
                        std::min(std::max(globalsettings::ficsize_hint, 1U), 200000U), 3, id,
                        wxHORIZONTAL, "Labeled Integer Edit") {
  spin->SetRange(1, int(maxvalue));
}

bool vxFilesizeHintWidget::SetMaximum(const unsigned long& maximum) {
  return ApplyMaximum(1, maximum);
}

bool vxFilesizeHintWidget::SetValMax(unsigned long value) { return ApplyValMax(1, value); }

// ---------------------------------------------------------------- directory picker

vxDirPicker::vxDirPicker(wxWindow* parent, wxWindowID id, bool twoLine,
                         const wxString& initialPath, const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name) {
  wxString documents = globalsettings::DocumentsDir();
  current = (!initialPath.empty() && wxDir::Exists(initialPath)) ? initialPath : documents;
  vxXLogMessage("vxDirPicker::vxDirPicker", 1, current);
  vxXLogMessage("vxDirPicker::vxDirPicker", 2, documents);
  // Above the path its label may be cut; beside it, it keeps its room.
  label = twoLine ? new vxCutLabel(this, "Output Directory : ") : new wxStaticText(this, wxID_ANY, "Output Directory : ");
  // A long path loses its middle, not its end, and does not widen the row.
  pathtext = new vxCutLabel(this, current, wxST_ELLIPSIZE_MIDDLE, FromDIP(80));
  picker = new wxDirPickerCtrl(this, wxID_ANY, current, "Select a folder", wxDefaultPosition,
                               wxDefaultSize, wxDIRP_DIR_MUST_EXIST);
  SetPath(current);
  if (twoLine) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(label, 0, wxEXPAND | wxALL, 3);
    column->Add(pathtext, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(column, 1, wxEXPAND | wxALL, 1);
    row->Add(picker, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    SetSizer(row);
    Fit();
  } else {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    row->Add(pathtext, 1, wxEXPAND | wxLEFT | wxTOP | wxBOTTOM, 3);
    row->Add(6, 6);
    row->Add(picker);
    SetSizer(row);
    Fit();
  }
  picker->Bind(wxEVT_DIRPICKER_CHANGED, &vxDirPicker::OnDirChanged, this);
}

bool vxDirPicker::SetPath(const wxString& path) {
  vxXLogMessage("vxDirPicker::SetPath", 1, path);
  // An empty or non-existing path is refused, leaving the picker, the label and `current` as they
  // were.
  if (path.empty() || !wxDir::Exists(path)) return false;
  picker->SetPath(path);
  vxXLogMessage("vxDirPicker::SetPath", 2);
  pathtext->SetLabelText(path);
  current = path;
  vxXLogMessage("vxDirPicker::SetPath", 3);
  return true;
}

void vxDirPicker::ChangeLabel(const wxString& text) { label->SetLabel(text); }

// Skip passes an accepted change on to the owner's handlers. A rejected one is consumed and the
// picker goes back to `current`, so owners never see a path that failed the check.
void vxDirPicker::OnDirChanged(wxFileDirPickerEvent& event) {
  if (SetPath(picker->GetPath())) {
    event.Skip();  // the owner learns of the change
  } else {
    picker->SetPath(current);
  }
}

// ---------------------------------------------------------------- check box group

vxCharCheckBoxGroup::vxCharCheckBoxGroup(wxWindow* parent, wxWindowID id, const wxString& label,
                                         unsigned long count, const wxString boxLabels[],
                                         const wxString& boxletters, unsigned long columns,
                                         const wxString& name)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name),
      letters(boxletters),
      grouplabel(label) {
  wxASSERT_MSG(count > 0, "icount>0");
  wxASSERT_MSG(columns <= count, "incols<=icount");
  wxASSERT_MSG(boxletters.length() == count, "inchars.length()==icount");
  // In release builds the box count is capped at the letters' length, so letters[i] exists for
  // every box; boxLabels must still hold at least count entries.
  count = std::min<unsigned long>(count, boxletters.length());
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, label);
  for (unsigned long i = 0; i < count; ++i)
    boxes.push_back(new wxCheckBox(box->GetStaticBox(), wxID_ANY, boxLabels[i]));
  wxSizer* inner;
  // One column gives a vertical list, and 0 or at least count columns give one horizontal row.
  // Anything else makes a grid: 7 boxes in 3 columns take (7+2)/3 = 3 rows.
  if (columns == 1) {
    inner = new wxBoxSizer(wxVERTICAL);
  } else if (columns == 0 || columns >= count) {
    inner = new wxBoxSizer(wxHORIZONTAL);
  } else {
    inner = new wxFlexGridSizer(int((count + columns - 1) / columns), int(columns), 3, 3);
  }
  for (wxCheckBox* check : boxes) inner->Add(check, 0, wxALL, 1);
  box->Add(inner, 1, wxEXPAND | wxALL, 1);
  SetSizer(box);
  Fit();
}

void vxCharCheckBoxGroup::CheckAll(bool on) {
  for (wxCheckBox* check : boxes) check->SetValue(on);
}

wxString vxCharCheckBoxGroup::GetStringValue() const {
  wxString out;
  for (size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i]->GetValue()) out += letters[i];
  return out;
}

// Each box is checked when its letter occurs anywhere in text, and the result is true only if the
// checked count equals the text's length. With letters "abc", "ca" gives true while "cax" and "aa"
// give false, yet the boxes are updated either way.
bool vxCharCheckBoxGroup::SetFromString(const wxString& text) {
  size_t checked = 0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    bool on = text.Find(letters[i]) != wxNOT_FOUND;
    boxes[i]->SetValue(on);
    if (on) ++checked;
  }
  return checked == text.length();
}

void ChooseDirectoryInto(wxWindow* parent, wxTextCtrl* box) {
  const wxString chosen = vxmsg::AskDirectory("Choose a directory", box->GetValue(), parent);
  if (!chosen.empty()) box->SetValue(chosen);
}
