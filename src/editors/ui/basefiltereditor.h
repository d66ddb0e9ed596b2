#pragma once
// The base of every filter editor panel: the filter's name and description
// with a "Reload" button above the editor's own widgets, and the naming
// rules every editor applies before it saves.
#include <wx/panel.h>

class wxButton;
class wxSizer;
class wxStaticBoxSizer;
class vxBaseFilter;
class vxFilterMap;
class vxNameDescEditor;

// Caption of the editors' problem messages.
extern const wxString pfmsg;

enum { vxID_FE_RELOAD = 6059 };

class vxBaseFilterEditor : public wxPanel {
 public:
  vxBaseFilterEditor(wxWindow* parent, const vxFilterMap* map, const vxBaseFilter* filter,
                     wxWindowID id, const wxString& name);

  // Shows the filter (of this editor's type), which becomes the current one.
  virtual void LoadFilter(const vxBaseFilter* filter) = 0;
  // A new filter from the widgets, named as edited; null when the contents
  // are refused. The caller owns it.
  virtual vxBaseFilter* GetFilter() = 0;
  // Whether the contents may be saved; explains a refusal in a message.
  virtual bool GeneralCheck() const = 0;

  bool ChangeFilter(const vxBaseFilter* filter);
  // The map the edited filter lives in (its names are checked against it)
  // becomes this one; the filter shown must be loaded from it next.
  virtual void ChangeMap(vxFilterMap* map);
  void ChangeBoxName(const wxString& label);
  void NameLoad();
  // The edited name is the current filter's, or one no filter of the map
  // has, and holds no '@' or '#' (an unchanged stored name aside).
  bool NameCheck() const;
  // True (with a message) when the name check fails.
  bool NameNUniq() const;

  const vxBaseFilter* GetCurrentFilter() const { return current; }
  const vxFilterMap* GetMap() const { return containing; }
  vxNameDescEditor* GetNameDesc() const { return namedesc; }
  wxString GetBoxName() const;

 protected:
  void ArrangeSizers();
  // The common content: one panel in a vertical sizer with 2-pixel borders,
  // then ArrangeSizers.
  void ArrangePanel(wxWindow* panel, int proportion = 1);
  // The start of every LoadFilter: the filter becomes the current one.
  void TakeFilter(const vxBaseFilter* filter);
  // Copies the edited name and description into a new filter.
  vxBaseFilter* Named(vxBaseFilter* filter);

  vxNameDescEditor* namedesc;
  wxButton* reload;
  wxStaticBoxSizer* boxsizer;
  wxSizer* contentsizer = nullptr;
  const vxFilterMap* containing;
  const vxBaseFilter* current;

 private:
  void ReloadBtnPressed(wxCommandEvent& event);

  wxDECLARE_EVENT_TABLE();
};
