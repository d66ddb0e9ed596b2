#pragma once
// Fills skeleton template texts with named values: placeholders
// "<<#NAME#>>" and conditional blocks "<<<&NAME&>>>" ... "<<&>>".
#include <wx/arrstr.h>
#include <wx/object.h>
#include <wx/string.h>

#include <vector>

class wxTextFile;
class vxSkeletonCore;
class vxSkeletonSingle;
class vxSkeletonMultiple;

enum vxsp_DATATYPE {
  vxsp_TEXT = 0,
  vxsp_BOOL = 1,
  vxsp_UINT = 2,
};

class vxSkeletonParser : public wxObject {
 public:
  // Sets the template; false when it is empty (it is set all the same).
  bool SetSkeleton(const wxString& text);

  // Each adds a value or replaces the value of the same name and kind; a
  // name already used by another kind is refused (false).
  bool AddText(const wxString& name, const wxString& value);
  bool AddBool(const wxString& name, bool value);
  bool AddUInt(const wxString& name, unsigned long value);

  // First pass: keeps or drops the conditional blocks. False when a block
  // is unterminated or names an unknown value; the intermediate text then
  // ends before that block and GetError() says why.
  bool ProduceIntermediate();
  // Second pass: replaces the placeholders. Always true.
  bool MakeResult();
  const wxString& GetResult() const { return result_; }
  const wxString& GetError() const { return error_; }

 private:
  // Kind and table position of a name (text, then bool, then unsigned).
  bool FindValue(const wxString& name, vxsp_DATATYPE& kind, size_t& index) const;
  bool IsSet(vxsp_DATATYPE kind, size_t index) const;
  // Rule shared by the Add operations: replace the value of the same name
  // and kind, refuse a name another kind holds, else append.
  template <typename T>
  bool Add(vxsp_DATATYPE kind, wxArrayString& names, std::vector<T>& values,
           const wxString& name, const T& value);

  wxString skeleton_;
  wxArrayString text_names_;
  std::vector<wxString> text_values_;
  wxArrayString bool_names_;
  std::vector<bool> bool_values_;
  wxArrayString uint_names_;
  std::vector<unsigned long> uint_values_;
  wxString intermediate_;
  wxString result_;
  wxString error_;
};

// What one HTML output pass needs; owns none of its pointers.
class vxHtmlParams : public wxObject {
 public:
  wxTextFile* outfile = nullptr;
  vxSkeletonParser* parse = nullptr;
  vxSkeletonCore* base = nullptr;

  // False for an index above 32 (32 is the default category).
  bool SetResCat(unsigned long n);
  unsigned long GetResCat() const { return rescat_; }

  // False, with the error text naming the first missing piece, when the
  // pass is not ready to write.
  bool CheckOk();
  const wxString& GetError() const { return error_; }

  // The skeleton as the kind the caller writes; asking for another kind is
  // a programming error.
  vxSkeletonSingle* Single() const;
  vxSkeletonMultiple* Multiple() const;

  // Fills a template with the filler's values. A template that could not be
  // filled completely leaves IsComplete() false and its reason in the error
  // text, so the pass can report the file as incomplete.
  wxString MakeResult(const wxString& templ);
  bool IsComplete() const { return complete_; }

 private:
  wxString error_;
  unsigned long rescat_ = 0;
  bool complete_ = true;
};
