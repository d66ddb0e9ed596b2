#pragma once
// The expression filter: a filter whose test is a full expression that may
// use title operands, embedded filters and references to other filters.
#include <memory>

#include "filters/filterlines.h"

class vxElemArray;
class vxFilterMap;
class vxNameVerif;

class vxExpressionFilter : public vxFilterLeaf<vxExpressionFilter, vxSourceFilter, vxBasePD> {
 public:
  static const wxString& type_id;
  static wxString TypeDescription();

  vxExpressionFilter();
  // Deep copy; reference elements carry no private copies.
  vxExpressionFilter(const vxExpressionFilter& src);
  vxExpressionFilter& operator=(const vxExpressionFilter&) = delete;
  ~vxExpressionFilter() override;

  bool FromString(const wxString& text) override;
  bool Test(const vxBasePD& item) const;

  virtual vxExpressionFilter* Copy() const;
  virtual bool VerifyNames(vxNameVerif* nameobj, bool skipown);
  virtual bool VerifyNames(vxNameVerif* nameobj, const wxString& group);
  virtual bool SetValid();

  // Makes the valid, match-all filter with no expression.
  void EmptyFilter();
  // Gives every reference a private copy of the filter it names.
  bool CopyLoad();
  bool SetFiltermapLink(vxFilterMap* map);
 protected:
  wxString ReadContext() const override;

 private:
  bool VerifyCompiled(vxNameVerif* nameobj);

  vxFilterMap* maplink = nullptr;  // not owned
};
