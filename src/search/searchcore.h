#pragma once
// Base of every search: the default and local filter maps, the result
// categories, an optional own skeleton and the link to the result display
// that receives the per-page events. A saved search (*.vss) is one search
// record; MakeSearchFromFile builds the right kind from its type id through
// a registry that each site fills at start-up.
#include <wx/event.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/baseobj.h"
#include "core/resultunit.h"

class vxFilterMap;
class vxCategories;
class vxSkeletonBase;
class vxSkeletonParser;
class vxBasePD;

class vxSearchCore : public vxBaseObj {
 public:
  explicit vxSearchCore(unsigned long limitCeiling);
  ~vxSearchCore() override;
  vxSearchCore(const vxSearchCore&) = delete;
  vxSearchCore& operator=(const vxSearchCore&) = delete;

  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  // The site's part.
  virtual void DispatchCategory() = 0;
  virtual void MakeLocalSkeleton(vxSkeletonBase* skeleton) = 0;
  virtual bool LoadValues(vxSkeletonParser* parser, unsigned k) const = 0;
  virtual wxString GetCatName() const = 0;
  virtual wxString GetCatHeader() const = 0;
  virtual wxString GetIndexUrl(unsigned long page) const = 0;
  virtual wxString GetHTMLHeader(unsigned k) const = 0;
  // The skeleton kind the site's output pass writes through (vxs_SINGLE or
  // vxs_MULTIPLE); an own skeleton of another kind is refused on reading.
  virtual int SkeletonKind() const = 0;

  // Set by the result display on the main thread when a run starts, with
  // the category shape its pages were built for. The worker compares the
  // categories against these counts and never calls into the window.
  void SetResultHandler(wxEvtHandler* handler, bool useDefault, unsigned long rcatCount);
  wxEvtHandler* GetResultHandler() const { return cat_results; }

  bool Check() const;
  bool MakeEmpty();
  void CopyLoad();
  bool VerifyNames(wxString& error);
  bool NoCatTest(const vxBasePD* item) const;
  vxSkeletonBase* GetLocalSkeleton() const { return hasownskel ? ownskel.get() : nullptr; }
  bool HasLocalSkeleton() const { return hasownskel; }
  void ClearLocalSkeleton();
  void LoadCoreValues(vxSkeletonParser* parser, unsigned k) const;
  // Takes the vector and its units over; they travel to the display in the
  // page event.
  void DispatchResults(unsigned long pageItemCount, vxResultUnitVector* units) const;
  void DispatchCount(unsigned long count) const;

  vxFilterMap* GetDefaultMap() const { return def_filtermap.get(); }
  vxFilterMap* GetLocalMap() const { return local_map.get(); }
  vxCategories* GetCategories() const { return categories.get(); }
  unsigned long GetLimitCeiling() const { return limitceiling; }

 protected:
  // The skeleton becomes the own skeleton (an older one is deleted).
  void SetOwnSkeleton(std::unique_ptr<vxSkeletonBase> skeleton);

  std::unique_ptr<vxFilterMap> def_filtermap;
  std::unique_ptr<vxFilterMap> local_map;
  std::unique_ptr<vxCategories> categories;
  wxEvtHandler* cat_results = nullptr;
  unsigned long limitceiling;
  std::unique_ptr<vxSkeletonBase> ownskel;
  bool hasownskel = false;

 private:
  bool rc_usedefault = false;
  unsigned long rc_count = 0;
};

// ---- saved-search files ----

using vxSearchMaker = std::function<vxSearchCore*()>;
// Each search kind registers its type id once (at start-up); a second
// registration of a type id replaces the first.
void RegisterSearchKind(const wxString& typeId, vxSearchMaker maker);
void UnregisterSearchKind(const wxString& typeId);
// A new search read from a *.vss file, or null with the error text set.
// typeId, when given, gets the file's type id once it was read, so that a
// caller can tell another kind of the program's files from a damaged one.
vxSearchCore* MakeSearchFromFile(const wxString& path, wxString& error,
                                 wxString* typeId = nullptr);
