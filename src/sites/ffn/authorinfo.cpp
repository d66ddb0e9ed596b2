#include "sites/ffn/authorinfo.h"

#include "sites/ffn/ffnhost.h"

vxAuthorInfo::vxAuthorInfo(unsigned long author_id, const wxString& author_name)
    : author_name_(author_name), author_id_(author_id) {}

wxString vxAuthorInfo::GetUrl() const {
  wxString name = author_name_;
  name.Replace("'", "");
  name.Replace(" ", "_");
  name.Replace("-", "_");
  // Two passes: a run of three underscores (" - ") collapses to one.
  name.Replace("__", "_");
  name.Replace("__", "_");
  return ffnsite::FFNAuthorUrl(author_id_) + name;
}
