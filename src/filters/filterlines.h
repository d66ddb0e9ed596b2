#pragma once
// Filters whose record's rest is one line: their text form.
#include <wx/string.h>

#include <memory>

#include "filters/basefilter.h"

class vxElemArray;
class vxFileReader;
class wxTextFile;

// A filter whose record's rest is one line: its text form.
class vxTextFormFilter : public vxBaseFilter {
 public:
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  unsigned ExtraLines() const override;

 protected:
  // The read error for a line FromString refuses.
  virtual wxString RefusedLine() const = 0;
  // The read context a read error names; by default the leaf class's.
  virtual wxString ReadContext() const;
  // Expression sources may hold the record's delimiters, so their line is
  // escaped; other text forms stand as they are.
  virtual bool EscapedLine() const;
};

// A filter whose test is a compiled expression: its text form is the
// expression source, kept escaped in the record.
class vxSourceFilter : public vxTextFormFilter {
 public:
  vxSourceFilter();
  ~vxSourceFilter() override;

  // No compiled expression, or an empty one.
  bool IsEmpty() const override;
  wxString ToString() const override;
  const wxString& GetError() const { return errtext; }
  bool IsLoaded() const { return loaded; }

 protected:
  wxString RefusedLine() const override;
  bool EscapedLine() const override;

  wxString errtext;
  wxString source;
  std::unique_ptr<vxElemArray> compiled;
  bool loaded = false;
};
