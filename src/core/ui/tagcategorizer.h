#pragma once
// Sorts a fixed set of tags into the states of a tag filter: a main list of
// tags without a state and a list per state, with buttons that move the
// selected tags between the main list and a state list. Edits the listing
// in place.
#include <wx/arrstr.h>
#include <wx/panel.h>

#include <memory>

#include "core/taglisting.h"
#include "net/threadevent.h"

class wxBoxSizer;
class wxButton;
class wxListBox;
class wxStaticText;

enum { vxID_TAG_MOVEINTO = 6219, vxID_TAG_MOVEOUT = 6220 };

// Tags moved out of a state list, queued by the list on its parent (the
// categorizer) with id 0 and the tag names as payload.
typedef vxPayloadEvent<wxArrayString> vxTagNamesEvent;
wxDECLARE_EVENT(vx_TAGEDIT_OUTOF_EVENT, vxTagNamesEvent);

// One state's list with its two buttons.
class vxTagCategoryEdit : public wxPanel {
 public:
  vxTagCategoryEdit(wxWindow* parent, wxWindowID id, vxTagListing* listing, vxTAG_STATUS state,
                    const wxString& name);
  ~vxTagCategoryEdit() override;

  void LoadTags();
  // Gives each name this list's state; false when there is none.
  bool MoveInto(const wxArrayString& names);
  bool ToSmallSize(bool compact);
  void SetListing(vxTagListing* newlisting) { listing = newlisting; }

  vxTAG_STATUS GetState() const { return state; }
  wxListBox* GetListBox() const { return list; }
  wxButton* GetIntoButton() const { return intobutton; }
  wxButton* GetOutButton() const { return outbutton; }
  bool IsCompact() const { return compact; }

 private:
  void StackButtons();
  void OnMoveOutof(wxCommandEvent& event);
  void OnMoveInto(wxCommandEvent& event);
  void OnSelected(wxCommandEvent& event);

  vxTagListing* listing;
  vxTAG_STATUS state;
  wxStaticText* caption;
  wxButton* intobutton;
  wxButton* outbutton;
  wxListBox* list;
  bool compact = false;
  wxBoxSizer* buttoncolumn;
  wxBoxSizer* row;

  wxDECLARE_EVENT_TABLE();
};

class vxTagCategorizer : public wxPanel {
 public:
  // Takes the listing; without one an empty one is made. GetList() lends
  // out the listing being edited.
  vxTagCategorizer(wxWindow* parent, wxWindowID id, bool withAlternates, vxTagListing* listing,
                   const wxString& name);

  vxTagListing* GetList() const { return listing; }
  // Takes the listing and edits it; the one held before is freed when it
  // was the categorizer's own.
  bool SetFromSource(vxTagListing* source);
  // Edits a listing the caller keeps (a search's own), which must outlive
  // its use here; the categorizer never frees it.
  bool EditInPlace(vxTagListing* borrowed);

  wxListBox* GetMainList() const { return mainlist; }
  // The list of state 1 to 3; null for the "one" list without alternates.
  vxTagCategoryEdit* GetStatusList(vxTAG_STATUS state) const;

 private:
  void LoadMainList();
  void EnableInto(bool on);
  void OnMoveOutOf(wxCommandEvent& event);
  void OnMoveInto(wxCommandEvent& event);
  void OnSelected(wxCommandEvent& event);
  void HandleResize(wxSizeEvent& event);

  // Shows the listing's tags and edits it from now on.
  void Show(vxTagListing* shown);

  bool alternates;
  std::unique_ptr<vxTagListing> owned_;  // null while a borrowed listing is edited
  vxTagListing* listing;                 // the one edited: owned_ or borrowed
  wxStaticText* mainlabel;
  wxListBox* mainlist;
  vxTagCategoryEdit* statuslists[3];

  wxDECLARE_EVENT_TABLE();
};
