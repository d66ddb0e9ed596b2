#pragma once
// The filter interface: a saved object that says whether an item passes,
// has a one-line text form and makes deep copies of itself.
#include <wx/string.h>

#include <type_traits>

#include "core/baseobj.h"

class wxTextFile;
class vxFileReader;
class vxBasePD;

// Type id of the expression filter.
extern const wxString EXP_FIL_TAG;
// Name of a search's main expression filter in its default filter map.
extern const wxString defexprname;

class vxBaseFilter : public vxBaseObj {
 public:
  vxBaseFilter();

  // The middle part of a filter record is one line: the rest-line count.
  bool AddMiddleToFile(wxTextFile* file) const override;
  // Skips that line whatever it holds: the rest lines speak for themselves.
  bool ReadMiddleFromFile(vxFileReader* reader) override;

  // An empty filter imposes nothing and passes every item.
  virtual bool IsEmpty() const = 0;
  // Sets the filter from its one-line text form; returns the new valid flag.
  virtual bool FromString(const wxString& text) = 0;
  virtual wxString ToString() const = 0;
  virtual wxString GetTypeDescription() const = 0;
  // A new, independent filter with the same test; the caller owns it.
  virtual vxBaseFilter* GenCopy() const = 0;
  // 0 for most filters, 1 simple-expression filters, 2 pairing filters.
  virtual int GetFilType() const;
  // The test proper; only asked of a non-empty filter.
  virtual bool CoreMatch(const vxBasePD* item) const = 0;
  virtual unsigned ExtraLines() const = 0;

  bool Match(const vxBasePD* item) const;
  bool MatchTypeid(const wxString& typeId) const;
  // Gives the target this filter's description, id and valid flag, and this
  // name followed by ", copy".
  void CopyOver(vxBaseFilter* target) const;
};

// A concrete filter class. Leaf states what is its own: `type_id`, a static
// TypeDescription() (VX_FILTER_LEAF_NAMES declares both) and Test() on the
// items of class Item it reads. Items of other classes pass: they reach a
// filter only through global groups shared by all sites. Copies come from
// Leaf's copy constructor.
template <class Leaf, class Base, class Item>
class vxFilterLeaf : public Base {
 public:
  using Base::Base;

  wxString GetTypeID() const override { return Leaf::type_id; }
  wxString GetTypeDescription() const override { return Leaf::TypeDescription(); }
  vxBaseFilter* GenCopy() const override { return LeafCopy(); }
  bool CoreMatch(const vxBasePD* item) const override {
    const Leaf& leaf = static_cast<const Leaf&>(*this);
    if constexpr (std::is_same_v<Item, vxBasePD>) {
      return leaf.Test(*item);
    } else {
      const auto* read = dynamic_cast<const Item*>(item);
      return read == nullptr || leaf.Test(*read);
    }
  }

 protected:
  Leaf* LeafCopy() const { return new Leaf(static_cast<const Leaf&>(*this)); }
};

// The type id of a filter leaf, and its description, defined in its source
// file.
#define VX_FILTER_LEAF_NAMES(id)               \
 public:                                       \
  static constexpr const char* type_id = id;   \
  static wxString TypeDescription();
