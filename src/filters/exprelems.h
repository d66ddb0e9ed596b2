#pragma once
// Elements of a compiled filter expression and their evaluation.
#include <wx/object.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filters/basefilter.h"

class vxBasePD;
class vxFilterMap;
class vxFilterPointer;
class vxNameVerif;
class vxTextWords;

class vxExprElem : public wxObject {
 public:
  explicit vxExprElem(wxChar typecode) : type(typecode) {}
  virtual bool IsOperand() const = 0;
  // Debugging text for the step log.
  virtual wxString String() const = 0;
  wxChar GetType() const { return type; }

 protected:
  wxChar type;
};

class vxOperatorElem : public vxExprElem {
 public:
  explicit vxOperatorElem(wxChar op);
  bool IsOperand() const override { return false; }
  wxString String() const override;
};

class vxOperandElem : public vxExprElem {
 public:
  explicit vxOperandElem(wxChar typecode) : vxExprElem(typecode) {}
  bool IsOperand() const override { return true; }
  virtual bool IsString() const = 0;
  bool IsValid() const { return valid; }

 protected:
  bool valid = false;
};

class vxStrElem : public vxOperandElem {
 public:
  vxStrElem(wxChar typecode, const wxString& pattern, bool casesens, bool title);
  bool IsString() const override { return true; }
  wxString String() const override;
  const wxString& GetPattern() const { return pattern; }
  bool CaseSensitive() const { return casesens_; }
  bool IsTitle() const { return title; }

 protected:
  wxString pattern;
  bool casesens_;
  bool title;
};

// Substring of the description (s) or title (t).
class vxSubstringElem : public vxStrElem {
 public:
  vxSubstringElem(const wxString& pattern, bool casesens, bool title);
  // The text comes as its words, so that the text is folded once for all
  // the tests made on it.
  bool Match(vxTextWords& text) const;
  bool Match(const wxString& text) const;

 private:
  std::wstring sought;  // the pattern, lowered once for case-insensitive tests
};

// Word sequence in the description's (m) or title's (q) words.
class vxTokenMElem : public vxStrElem {
 public:
  vxTokenMElem(const wxString& pattern, bool casesens, bool title);
  bool Match(vxTextWords& text) const;

 private:
  struct Word {
    std::wstring chars;  // lowered for case-insensitive tests
    bool wild;           // holds '*' or '?'
    bool star;           // holds '*': the word may be longer than fixed
    size_t fixed;        // characters other than '*', one text character each
    uint32_t key;        // vxTextWords::Key of chars
  };
  bool any;  // the pattern "*" matches every text, even one without words
  std::vector<Word> words;
};

// A filter written into the expression as #typeid;data#.
class vxLiteralFilterElem : public vxOperandElem {
 public:
  vxLiteralFilterElem(const wxString& typeID, const wxString& data);
  // Copy with its own copy of the filter.
  explicit vxLiteralFilterElem(const vxLiteralFilterElem& src);
  ~vxLiteralFilterElem() override;
  vxLiteralFilterElem& operator=(const vxLiteralFilterElem&) = delete;
  bool IsString() const override { return false; }
  wxString String() const override;
  bool Match(const vxBasePD* item) const;

 private:
  wxString typeID;
  wxString data;
  std::unique_ptr<vxBaseFilter> filter;
};

// A reference to a named filter; it evaluates a private copy of it.
class vxFilterElem : public vxOperandElem {
 public:
  vxFilterElem(wxChar typecode, const wxString& filtername)
      : vxOperandElem(typecode), name(filtername) {}
  ~vxFilterElem() override;
  vxFilterElem(const vxFilterElem&) = delete;
  vxFilterElem& operator=(const vxFilterElem&) = delete;
  bool IsString() const override { return false; }
  virtual bool IsExpr() const = 0;
  virtual bool VerfyNames(vxNameVerif* nameobj) = 0;
  virtual bool CopyLoad() = 0;
  bool Match(const vxBasePD* item) const;
  const wxString& GetName() const { return name; }
  bool HasCopy() const { return copy != nullptr; }

 protected:
  // Makes the private copy of a filter; an expression filter's own
  // references get theirs as well.
  bool LoadCopyOf(const vxBaseFilter* source);
  void ReleaseCopy();

  wxString name;
  std::unique_ptr<vxBaseFilter> copy;
};

// @name@: a filter of the search's local filter map.
class vxLocalFilterElem : public vxFilterElem {
 public:
  vxLocalFilterElem(vxFilterMap* map, const wxString& name);
  wxString String() const override;
  bool IsExpr() const override;
  bool VerfyNames(vxNameVerif* nameobj) override;
  bool CopyLoad() override;
  vxLocalFilterElem* MakeCopy() const;

 private:
  vxFilterMap* map;                       // not owned
  const vxBaseFilter* borrowed = nullptr;  // only while checking
};

// @group;name@: a filter of a global filter group.
class vxGlobalFilterElem : public vxFilterElem {
 public:
  vxGlobalFilterElem(const wxString& group, const wxString& name);
  ~vxGlobalFilterElem() override;
  wxString String() const override;
  bool IsExpr() const override;
  bool VerfyNames(vxNameVerif* nameobj) override;
  bool CopyLoad() override;
  vxGlobalFilterElem* MakeCopy() const;
  const wxString& GetGroup() const { return group; }

 private:
  const vxBaseFilter* PointedFilter() const;

  wxString group;
  std::unique_ptr<vxFilterPointer> pointer;
};

// A NEW deep copy of one element.
vxExprElem* CopyElement(const vxExprElem* elem);

// Ordered list of owned elements (infix while parsing, postfix compiled).
class vxElemArray {
 public:
  vxElemArray() = default;
  vxElemArray(const vxElemArray& src);
  vxElemArray& operator=(const vxElemArray&) = delete;
  ~vxElemArray();

  size_t Append(vxExprElem* elem);
  size_t Append(wxChar op);
  bool NotOperand(size_t i) const;
  size_t DeleteAll();
  vxElemArray* Copy() const;
  bool VerifyNames(vxNameVerif* nameobj);
  bool CopyLoad();

  size_t GetCount() const { return elems.size(); }
  bool IsEmpty() const { return elems.empty(); }
  const vxExprElem* Item(size_t i) const { return elems[i].get(); }
  vxExprElem* Item(size_t i) { return elems[i].get(); }

 private:
  std::vector<std::unique_ptr<vxExprElem>> elems;
};

// The values of an evaluation: the top 64 in bits, deeper ones spilled,
// so that usual expressions evaluate without allocating.
class vxTruthStack {
 public:
  void Push(bool value);
  void Not();
  void And();
  void Or();
  void Xor();
  bool One() const { return depth == 1; }
  bool Top() const { return (bits & 1u) != 0; }

 private:
  bool Pop();
  // Replaces the top two values with op(lower, top).
  template <typename Op>
  void Combine(Op op);

  uint64_t bits = 0;  // bit 0 is the top
  size_t depth = 0;
  std::vector<bool> spilled;  // values below the top 64
};

bool FullItemExprMatch(const vxBasePD* item, const vxElemArray* postfix);
bool StringExprMatch(const wxString& text, const vxElemArray* postfix);
