#pragma once
// The result languages a Google search can be restricted to: 46 rows of
// tag and name, row 0 (empty tag) meaning any language. Loaded on first use.
#include <wx/arrstr.h>
#include <wx/object.h>
#include <wx/string.h>

#include <memory>

class GoogleInfo : public wxObject {
 public:
  GoogleInfo() = default;
  GoogleInfo(const GoogleInfo&) = delete;
  GoogleInfo& operator=(const GoogleInfo&) = delete;

  void LoadFromConstants();
  // The first row whose tag is exactly `tag`, or -1.
  int GetIndexByTag(const wxString& tag);
  // Empty for a row past the table.
  wxString GetLangTag(unsigned index);
  // The names in row order; the table keeps them.
  const wxArrayString* GetLangNames();
  unsigned GetCount() const { return count_; }

 private:
  void Load() {
    if (!loaded_) LoadFromConstants();
  }

  unsigned count_ = 0;
  std::unique_ptr<wxArrayString> tags_;
  std::unique_ptr<wxArrayString> names_;
  bool loaded_ = false;
};

// The one table of the program, made at start-up and freed at quit.
extern std::unique_ptr<GoogleInfo> m_google_info;
