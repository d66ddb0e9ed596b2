#pragma once
// Filters that test one text field of an item with a simple expression:
// the author, the characters (FFN stories and AO3 works), and for FFN
// stories the category and language.
#include <type_traits>

#include "core/genericfanfic.h"
#include "filters/filterlines.h"

class vxSimpleExpr;

class vxSimpleExpFilterCore : public vxSourceFilter {
 public:
  int GetFilType() const override;
  bool FromString(const wxString& text) override;

  virtual bool SetValid();
  virtual vxSimpleExpFilterCore* Copy() const = 0;

  // Takes over the compiled form of a valid expression (which keeps none
  // afterwards); source and error text are copied in any case.
  bool FromExpr(vxSimpleExpr* expr);
  bool InternalMatch(const wxString& text) const;
  // Name, valid flag, error, source, loaded flag and an own copy of the
  // compiled expression; description and id stay as constructed.
  void CoreCopy(const vxSimpleExpFilterCore& src);

 protected:
  wxString ReadContext() const override;
};

// Constructors and copies shared by the leaves. A leaf names its type and
// the text of its Item class (`text`) that it tests; its description is
// `subject` and the words every simple-expression filter says.
template <class Leaf, class Item, auto text>
class vxSimpleExpLeaf : public vxFilterLeaf<Leaf, vxSimpleExpFilterCore, Item> {
 public:
  vxSimpleExpLeaf() = default;
  explicit vxSimpleExpLeaf(vxSimpleExpr* expr) { this->FromExpr(expr); }
  vxSimpleExpLeaf(const vxSimpleExpLeaf& src) : vxFilterLeaf<Leaf, vxSimpleExpFilterCore, Item>() {
    this->CoreCopy(src);
  }
  vxSimpleExpLeaf& operator=(const vxSimpleExpLeaf&) = delete;

  vxSimpleExpFilterCore* Copy() const override { return this->LeafCopy(); }
  // A field read through a pointer may be absent: the item then passes.
  bool Test(const Item& item) const {
    if constexpr (std::is_pointer_v<decltype((item.*text)())>) {
      const wxString* field = (item.*text)();
      return field == nullptr || this->InternalMatch(*field);
    } else {
      return this->InternalMatch((item.*text)());
    }
  }
  static wxString TypeDescription() {
    return wxString(Leaf::subject) +
           " against a boolean expression, the elements of which are themselves to be matched. "
           "These elements are either strings or substrings.";
  }
};

// The type id of a simple-expression leaf and the subject of its description.
#define VX_SIMPLE_EXP_LEAF_NAMES(id, subject_text)      \
 public:                                                \
  using vxSimpleExpLeaf::vxSimpleExpLeaf;               \
  static constexpr const char* type_id = id;            \
  static constexpr const char* subject = subject_text;

// The author name of a story.
class vxAuthExprFilter : public vxSimpleExpLeaf<vxAuthExprFilter, vxGenericFanfic, &vxGenericFanfic::GetAuthor> {
  VX_SIMPLE_EXP_LEAF_NAMES("AuthorFilter", "The Author Expression Filter  matches elements")
};

