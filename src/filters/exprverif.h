#pragma once
// Checking of filter references: existence and reference cycles.
#include <wx/arrstr.h>
#include <wx/object.h>
#include <wx/string.h>

#include <utility>
#include <vector>

// One per checking run; holds the chain of filters being expanded.
class vxNameVerif : public wxObject {
 public:
  // Refused while a global filter is on the chain.
  bool PushLocal(const wxString& name);
  // A global filter is being expanded.
  bool InGlobal() const { return !globals.empty(); }
  void PushGlobal(const wxString& group, const wxString& name);
  bool PopName();
  bool FindName(const wxString& name) const;
  bool FindName(const wxString& group, const wxString& name) const;
  bool MakeChainString();
  const wxString& GetChainString() const { return chain; }
  const wxString& GetError() const { return error; }

  void SetLocalFromGlobalError(const wxString& name);
  void SetLocalNotFoundError(const wxString& name);
  void SetGlobalNotFoundError(const wxString& group, const wxString& name);
  void SetCircularError(const wxString& name);
  // A filter whose own expression failed to compile.
  void SetCompileError(const wxString& name, const wxString& compileerror);

 private:
  void SetNotFound(const wxString& what, const wxString& name);

  wxArrayString locals;
  std::vector<std::pair<wxString, wxString>> globals;
  wxString chain;
  wxString error;
};
