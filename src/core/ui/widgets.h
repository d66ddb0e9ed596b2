#pragma once
// Small panels the tabs, editors and dialogs build their forms from.
#include <wx/arrstr.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <vector>

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxDirPickerCtrl;
class wxFileDirPickerEvent;
class wxSizer;
class wxSpinCtrl;
class wxTextCtrl;
class vxBaseObj;

// The largest maximum a number row takes (largest signed 32-bit value).
const unsigned long ZINTMAX = 2147483647UL;

enum { vxID_NAMEBOX = 6003 };

// The lines of a multi-line text control (trimmed and/or without empty
// lines when asked); null when no line remains. The caller owns the array.
wxArrayString* TextCtrl2List(const wxTextCtrl* control, bool trim, bool skipEmpty);

// A button sized to its short label (an arrow, a letter) and never shrunk
// below what that label needs.
wxButton* NewSmallButton(wxWindow* parent, wxWindowID id, const wxString& label);

// Lays the window out after its contents changed, first growing it to what
// its sizer now needs: a window its parent has not sized yet would squeeze
// its controls below their minimum, which GTK refuses.
void RelayoutGrown(wxWindow* window);

// A one-line label that a window too narrow for it cuts with "…" (at its
// end, or in its middle with wxST_ELLIPSIZE_MIDDLE), never clipped
// mid-word; while it is cut its tooltip holds it whole. It asks for the
// room of its whole text but takes less, down to its first word and "…" or
// `least` pixels when given; a new text keeps the label's place until its
// window lays out again.
class vxCutLabel : public wxStaticText {
 public:
  vxCutLabel(wxWindow* parent, const wxString& text, long ellipsize = wxST_ELLIPSIZE_END, int least = 0,
             const wxString& name = wxASCII_STR(wxStaticTextNameStr));

  void SetLabel(const wxString& label) override;

 private:
  void FitRoom();
  void ShowTip();

  int least_;
  wxString tip_;  // the tooltip shown, empty for none
};

// A name box that refuses blank names.
class vxNameEditor : public wxPanel {
 public:
  vxNameEditor(wxWindow* parent, const wxString& defaultName, wxWindowID id,
               const wxString& name);

  bool IsEmpty() const;
  bool TryCopy();
  void ShowEmptyMessage();
  wxString TryGet();
  wxTextCtrl* GetNameBox() const { return namebox; }

 private:
  void OnLoseFocus(wxFocusEvent& event);

  wxStaticText* label;
  wxTextCtrl* namebox;
  wxString stored;
};

// A name box (blank names refused) and a description box.
class vxNameDescEditor : public wxPanel {
 public:
  vxNameDescEditor(wxWindow* parent, wxWindowID id, bool descBelow, bool multiLineDesc,
                   wxWindowID nameBoxId, const wxString& defaultName, const wxString& defaultDesc,
                   const wxString& name);

  virtual void AddItem(wxWindow* item, unsigned long proportion);
  virtual void AddItem(wxSizer* item, unsigned long proportion);

  bool IsNameEmpty() const;
  // wxWindow::SetName names the window, hence the longer name.
  bool SetNameValue(const wxString& name);
  wxString GetDesc() const;
  bool SetFromObj(const vxBaseObj* object);
  bool TryCopy();
  wxString TryGetName();
  // The last accepted name: the one a refused blank brings back.
  const wxString& KeptName() const { return stored; }
  bool ChangeObj(vxBaseObj* object);
  wxTextCtrl* GetNameBox() const { return namebox; }
  wxTextCtrl* GetDescBox() const { return descbox; }

 private:
  void OnLoseFocus(wxFocusEvent& event);

  wxStaticText* namelabel;
  wxStaticText* desclabel;
  wxTextCtrl* namebox;
  wxTextCtrl* descbox;
  wxString stored;
  bool descbelow;
  bool multiline;
  unsigned long extraitems = 0;
  wxBoxSizer* namerow;
};

// Two labelled text boxes in one row.
class vxTwoTexts : public wxPanel {
 public:
  vxTwoTexts(wxWindow* parent, const wxString& firstLabel, const wxString& secondLabel,
             unsigned long proportion, bool multiLine, wxWindowID id, const wxString& name);

  void SetBoth(const wxString& first, const wxString& second);
  void GetBoth(wxString* first, wxString* second) const;

 private:
  wxStaticText* label1;
  wxStaticText* label2;
  wxTextCtrl* box1;
  wxTextCtrl* box2;
  unsigned long prop;
};

// A label (shown as "label : ") and an editor in a row or a column.
class vxLabeledEditCore : public wxPanel {
 public:
  vxLabeledEditCore(wxWindow* parent, wxWindowID id, const wxString& label, int gap,
                    int orientation, const wxString& name);

  void SetLabel(const wxString& text) override;
  wxString GetLabel() const override;

 protected:
  void SetUpWidgets(int gap);

  wxString labeltext;
  wxStaticText* labelwidget;
  wxWindow* editor = nullptr;
  int gapsize;
  int orient;
};

class vxLabeledEdit : public vxLabeledEditCore {
 public:
  vxLabeledEdit(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& value,
                int gap, int orientation, const wxString& name);

  void SetValue(const wxString& text);
  wxString GetValue() const;
  // Read-only keeps the text selectable and copyable.
  void SetEditable(bool editable);
  // Makes the text fit for a file name (written back) and shows it.
  void SetFiletag(wxString& text);

 private:
  wxTextCtrl* box;
};

// A spin control for 0..maximum.
class vxLabeledUIntEdit : public vxLabeledEditCore {
 public:
  vxLabeledUIntEdit(wxWindow* parent, const wxString& label, unsigned long maximum,
                    unsigned long value, int gap, wxWindowID id, int orientation,
                    const wxString& name);

  bool SetValue(unsigned long value);
  unsigned long GetValue() const;
  unsigned long GetMaximum() const { return maxvalue; }
  virtual bool SetMaximum(const unsigned long& maximum);
  virtual bool SetValMax(unsigned long value);

 protected:
  bool ApplyMaximum(unsigned long lowest, unsigned long maximum);
  bool ApplyValMax(unsigned long lowest, unsigned long value);

  wxSpinCtrl* spin;
  unsigned long maxvalue;
};

// The file-size guide in KB, 1 to 200000.
class vxFilesizeHintWidget : public vxLabeledUIntEdit {
 public:
  vxFilesizeHintWidget(wxWindow* parent, wxWindowID id);

  bool SetMaximum(const unsigned long& maximum) override;
  bool SetValMax(unsigned long value) override;
};

// A labelled directory choice that only ever holds an existing directory.
class vxDirPicker : public wxPanel {
 public:
  vxDirPicker(wxWindow* parent, wxWindowID id, bool twoLine, const wxString& initialPath,
              const wxString& name);

  bool SetPath(const wxString& path);
  const wxString& GetPath() const { return current; }
  void ChangeLabel(const wxString& text);
  wxDirPickerCtrl* GetPicker() const { return picker; }

 private:
  void OnDirChanged(wxFileDirPickerEvent& event);

  wxStaticText* label;
  wxStaticText* pathtext;
  wxDirPickerCtrl* picker;
  wxString current;
};

// One check box per letter; edits a string of letters.
class vxCharCheckBoxGroup : public wxPanel {
 public:
  vxCharCheckBoxGroup(wxWindow* parent, wxWindowID id, const wxString& label, unsigned long count,
                      const wxString boxLabels[], const wxString& letters, unsigned long columns,
                      const wxString& name);

  void CheckAll(bool on);
  wxString GetStringValue() const;
  bool SetFromString(const wxString& text);
  wxCheckBox* GetBox(unsigned long n) const { return n < boxes.size() ? boxes[n] : nullptr; }

 private:
  std::vector<wxCheckBox*> boxes;
  wxString letters;
  wxString grouplabel;
};

// The directory chooser of a text box's "Pick..." button: it starts at the
// box's text, and on OK the box takes the chosen path.
void ChooseDirectoryInto(wxWindow* parent, wxTextCtrl* box);
