#pragma once
// Filters that test one text field of an item with a simple expression:
// the author, and (for FFN stories) the characters, category and language.
#include <memory>

#include "filters/basefilter.h"

class vxElemArray;
class vxSimpleExpr;

class vxSimpleExpFilterCore : public vxBaseFilter {
 public:
  vxSimpleExpFilterCore();
  ~vxSimpleExpFilterCore() override;
  vxSimpleExpFilterCore(const vxSimpleExpFilterCore&) = delete;
  vxSimpleExpFilterCore& operator=(const vxSimpleExpFilterCore&) = delete;

  int GetFilType() const override;
  unsigned ExtraLines() const override;
  // No compiled expression, or an empty one.
  bool IsEmpty() const override;
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  virtual bool SetValid();
  virtual vxSimpleExpFilterCore* Copy() const = 0;

  // Takes over the compiled form of a valid expression (which keeps none
  // afterwards); source and error text are copied in any case.
  bool FromExpr(vxSimpleExpr* expr);
  bool InternalMatch(const wxString& text) const;
  // Name, valid flag, error, source, loaded flag and an own copy of the
  // compiled expression; description and id stay as constructed.
  void CoreCopy(const vxSimpleExpFilterCore& src);

  const wxString& GetError() const { return errtext; }
  bool IsLoaded() const { return loaded; }

 private:
  wxString errtext;
  wxString source;
  std::unique_ptr<vxElemArray> postfix;
  bool loaded = false;
};

// Constructors and copies shared by the leaves; each leaf names its type
// and picks the tested text in CoreMatch.
template <class Leaf>
class vxSimpleExpLeaf : public vxSimpleExpFilterCore {
 public:
  vxSimpleExpLeaf() = default;
  explicit vxSimpleExpLeaf(vxSimpleExpr* expr) { FromExpr(expr); }
  vxSimpleExpLeaf(const vxSimpleExpLeaf& src) : vxSimpleExpFilterCore() { CoreCopy(src); }
  vxSimpleExpLeaf& operator=(const vxSimpleExpLeaf&) = delete;

  vxBaseFilter* GenCopy() const override { return Copy(); }
  vxSimpleExpFilterCore* Copy() const override {
    return new Leaf(static_cast<const Leaf&>(*this));
  }
};

// The leaves' CoreMatch pass items that do not carry the tested text:
// those reach a filter only through global groups shared by all sites.
#define VX_SIMPLE_EXP_LEAF_BODY(Leaf)                         \
 public:                                                      \
  using vxSimpleExpLeaf<Leaf>::vxSimpleExpLeaf;               \
  wxString GetTypeID() const override;                        \
  wxString GetTypeDescription() const override;               \
  bool CoreMatch(const vxBasePD* item) const override;

// The author name of a story.
class vxAuthExprFilter : public vxSimpleExpLeaf<vxAuthExprFilter> {
  VX_SIMPLE_EXP_LEAF_BODY(vxAuthExprFilter)
};

