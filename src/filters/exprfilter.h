#pragma once
// The expression filter: a filter whose test is a full expression that may
// use title operands, embedded filters and references to other filters.
#include <memory>

#include "filters/basefilter.h"

class vxElemArray;
class vxFilterMap;
class vxNameVerif;

class vxExpressionFilter : public vxBaseFilter {
 public:
  vxExpressionFilter();
  // Deep copy; reference elements carry no private copies.
  vxExpressionFilter(const vxExpressionFilter& src);
  vxExpressionFilter& operator=(const vxExpressionFilter&) = delete;
  ~vxExpressionFilter() override;

  wxString GetTypeID() const override;
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  bool IsEmpty() const override;
  bool FromString(const wxString& text) override;
  wxString ToString() const override;
  wxString GetTypeDescription() const override;
  vxBaseFilter* GenCopy() const override;
  bool CoreMatch(const vxBasePD* item) const override;
  unsigned ExtraLines() const override;

  virtual vxExpressionFilter* Copy() const;
  virtual bool VerifyNames(vxNameVerif* nameobj, bool skipown);
  virtual bool VerifyNames(vxNameVerif* nameobj, const wxString& group);
  virtual bool SetValid();

  // Makes the valid, match-all filter with no expression.
  void EmptyFilter();
  // Gives every reference a private copy of the filter it names.
  bool CopyLoad();
  bool SetFiltermapLink(vxFilterMap* map);
  const wxString& GetError() const { return errtext; }
  bool IsLoaded() const { return loaded; }

 private:
  bool VerifyCompiled(vxNameVerif* nameobj);

  wxString errtext;
  wxString source;
  std::unique_ptr<vxElemArray> compiled;
  bool loaded = false;
  vxFilterMap* maplink = nullptr;  // not owned
};
