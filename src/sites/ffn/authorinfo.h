#pragma once
// The identity of an FFN author as the saved-results updater needs it.
#include <wx/object.h>
#include <wx/string.h>

class vxAuthorInfo : public wxObject {
 public:
  vxAuthorInfo(unsigned long author_id, const wxString& author_name);
  unsigned long GetAuthorID() const { return author_id_; }
  const wxString& GetAuthorName() const { return author_name_; }
  // The author's page: the id and the name in the site's URL form.
  wxString GetUrl() const;

 private:
  wxString author_name_;
  unsigned long author_id_;
};
