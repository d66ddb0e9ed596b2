#pragma once
// Editors of the pairing filters: a panel for the settings every pairing
// filter has (keywords, separators, match options) whose leaves add the
// name-set boxes, and one editor per pairing filter class.
#include <wx/panel.h>

#include <memory>

#include "editors/ui/basefiltereditor.h"
#include "filters/pairfilters.h"

class wxBoxSizer;
class wxCheckBox;
class wxTextCtrl;

class vxPairFilEditPanelCore : public wxPanel {
 public:
  vxPairFilEditPanelCore(wxWindow* parent, wxWindowID id, const wxString& name);

  // Shows a filter of the leaf's kind.
  virtual bool LoadFilterData(const vxPairFilterCore* filter) = 0;
  // Writes the panel into a new filter of the leaf's kind; false, after a
  // message, when the contents are refused.
  bool SaveFilterData(vxPairFilterCore* filter) const;
  // Checks the name boxes, with a message on failure.
  bool CheckNames() const;

  bool LoadData(const vxPairFilterCore* filter);
  bool SaveData(vxPairFilterCore* filter) const;
  bool CheckSeps() const;
  bool CheckValid() const;

  wxTextCtrl* GetKeywordsBox() const { return keywords; }
  wxTextCtrl* GetSeparatorsBox() const { return seps; }
  // The option boxes in the flags' text order (usetokens first).
  wxCheckBox* GetOptionBox(unsigned n) const { return n < 4 ? options[n] : nullptr; }

 protected:
  // A leaf's constructor ends here: its rows are in the sizer.
  void Finish(const vxPairFilterCore* filter, const vxPairFilterCore& fresh);
  void ShowProblem(const wxString& text) const;
  // A label and its name box (one line, or stretching with many) below the
  // rows so far.
  wxTextCtrl* AddNameRow(const wxString& label, bool manyLines);
  // Both boxes hold a name, or a message says neither may be empty.
  bool CheckTwoBoxes(const wxTextCtrl* a, const wxTextCtrl* b) const;
  // Adds the leaf's name sets, box by box, to the filter; false after a
  // message when a box is refused.
  virtual bool AddNames(vxPairFilterCore* filter) const = 0;
  // One name set from a box (or a line of one): a text that holds no name
  // once trimmed and split is refused with a message naming the box.
  bool AddBoxNames(vxPairFilterCore* filter, const wxString& text, const wxString& box) const;

  wxBoxSizer* topsizer;

 private:
  wxTextCtrl* keywords;
  wxTextCtrl* seps;
  wxCheckBox* options[4];
};

// Name set 1 in one box and name set 2 in another.
class vxPairFilEditPanelSingle : public vxPairFilEditPanelCore {
 public:
  vxPairFilEditPanelSingle(wxWindow* parent, const vxPairFilterCore* filter, wxWindowID id,
                           const wxString& name);
  bool LoadFilterData(const vxPairFilterCore* filter) override;
  wxTextCtrl* GetFirstBox() const { return first; }
  wxTextCtrl* GetSecondBox() const { return second; }

 private:
  bool AddNames(vxPairFilterCore* filter) const override;

  wxTextCtrl* first;
  wxTextCtrl* second;
};

// Name set 1 in one box, the others one per line below.
class vxPairFilEditPanelList : public vxPairFilEditPanelCore {
 public:
  vxPairFilEditPanelList(wxWindow* parent, const vxPairFilterCore* filter, wxWindowID id,
                         const wxString& name);
  bool LoadFilterData(const vxPairFilterCore* filter) override;
  wxTextCtrl* GetFirstBox() const { return first; }
  wxTextCtrl* GetOthersBox() const { return others; }

 private:
  bool AddNames(vxPairFilterCore* filter) const override;

  wxTextCtrl* first;
  wxTextCtrl* others;
};

// Every name set one per line.
class vxPairFilEditPanelMulti : public vxPairFilEditPanelCore {
 public:
  vxPairFilEditPanelMulti(wxWindow* parent, const vxPairFilterCore* filter, wxWindowID id,
                          const wxString& name);
  bool LoadFilterData(const vxPairFilterCore* filter) override;
  wxTextCtrl* GetPeopleBox() const { return people; }

 private:
  bool AddNames(vxPairFilterCore* filter) const override;

  wxTextCtrl* people;
};

class vxPairFilterEditor : public vxBaseFilterEditor {
 public:
  vxPairFilterEditor(wxWindow* parent, const vxFilterMap* map, const vxBaseFilter* filter,
                     wxWindowID id, const wxString& name);

  void LoadFilter(const vxBaseFilter* filter) override;
  vxBaseFilter* GetFilter() override;
  bool GeneralCheck() const override;
  vxPairFilEditPanelCore* GetPanel() const { return panel; }

 protected:
  // A new default filter of the editor's class.
  virtual std::unique_ptr<vxPairFilterCore> NewPairFilter() const = 0;

  vxPairFilEditPanelCore* panel = nullptr;
};

template <class Panel, class Filter>
class vxPairLeafEditor : public vxPairFilterEditor {
 public:
  vxPairLeafEditor(wxWindow* parent, const vxFilterMap* map, const Filter* filter,
                   wxWindowID id, const wxString& name)
      : vxPairFilterEditor(parent, map, filter, id, name) {
    panel = new Panel(this, filter, wxID_ANY, "pairpanel");
    ArrangePanel(panel);
  }
  Panel* GetLeafPanel() const { return static_cast<Panel*>(panel); }

 protected:
  std::unique_ptr<vxPairFilterCore> NewPairFilter() const override {
    return std::make_unique<Filter>();
  }
};

using vxPairFS_Editor = vxPairLeafEditor<vxPairFilEditPanelSingle, vxPairFilterSingle>;
using vxPairFL_Editor = vxPairLeafEditor<vxPairFilEditPanelList, vxPairFilterList>;
using vxPairFM_Editor = vxPairLeafEditor<vxPairFilEditPanelMulti, vxPairFilterMultiple>;
