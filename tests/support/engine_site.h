#pragma once
// A small site that only the tests know, built on the engine the way the
// real sites are: an item, a search, an item collection with its page
// parser, a result collection and a multi-category search thread. Its
// listing pages are served by the loopback server.
//
// Page layout: <div id="pager" data-pages="N"></div> then
// <ol id="stories"> with entries
// <li class="story" data-id="7"><a href="URL">Title</a><p class="d">Text</p></li>
#include <wx/arrstr.h>

#include "core/urlbase.h"
#include "search/itemcollection.h"
#include "search/resultcollection.h"
#include "search/searchcore.h"
#include "search/searchthreads.h"
#include "search/typedcollect.h"

namespace engtest {

extern const wxString search_type;  // "EngineTestSearch"

class Item : public vxBasePD {
 public:
  Item() = default;
  Item(unsigned long id, const wxString& title, const wxString& url, const wxString& desc,
       unsigned long pageRank = 0);
  wxString GetTypeID() const override { return "EngineTestItem"; }
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  wxString ToText() const override { return name; }
  wxString ToDisplayHTML() const override;
  bool LoadValues(vxSkeletonParser* parser) const override;
  void ProcessDescription() override;
};

class Search : public vxSearchCore {
 public:
  Search();
  wxString GetTypeID() const override { return search_type; }
  bool AddMiddleToFile(wxTextFile* file) const override;
  bool ReadMiddleFromFile(vxFileReader* reader) override;
  void DispatchCategory() override;
  void MakeLocalSkeleton(vxSkeletonBase* skeleton) override;
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override;
  wxString GetCatName() const override;
  wxString GetCatHeader() const override;
  wxString GetIndexUrl(unsigned long page) const override;
  wxString GetHTMLHeader(unsigned k) const override;
  int SkeletonKind() const override;

  wxArrayString sources;  // one listing per source
  unsigned current = 0;
  static wxString base_url;  // where the listings are served
  // How long reading a page keeps the thread busy, out of reach of Stop.
  static int page_work_ms;
};

class Collection : public vxTypedCollection<Item> {
 public:
  wxString GetTypeID() const override { return "EngineTestCollection"; }
  bool AddFirstPage(const wxString& page, unsigned long& itemCount) override;
  bool AddPage(const wxString& page, unsigned long& itemCount) override;
  bool LoadValues(vxSkeletonParser* parser, unsigned k) const override;
  bool AddDelta(wxTextFile* file) const override;
  bool ReadDelta(vxFileReader* reader) override;

 private:
  bool Parse(const wxString& page, unsigned long& itemCount);
};

class ResColl : public vxResultCollection {
 public:
  ResColl(vxSearchCore* owner, bool duplicates = false) : vxResultCollection(owner, duplicates) {}
  wxString GetTypeID() const override { return "EngineTestResColl"; }
  bool AddRestToFile(wxTextFile*) const override { return true; }
  bool ReadRestFromFile(vxFileReader*) override { return true; }
  bool AddPage(const wxString& page, wxString& error) override;
  bool WriteToHTML(unsigned k) override;
  bool WriteHtmlHeader(vxHtmlParams* params) override;
  vxUrlItemCollection* MakeEmptyCollection() override { return new Collection(); }
  // The row's story as an FFN fic record (id and title), null for no row.
  std::unique_ptr<vxFicExtract> MakeFicExtract(unsigned n, unsigned i) override;
  Collection* CreateItemCollection(const wxString& name);
};

// The site's run over its sources on the category pieces of the page-loop
// threads (category start and end, the check between categories), each
// source one category.
class Thread : public vxMultiThreadMixin<vxSingleSearchThreadBase> {
 public:
  ExitCode Entry() override;
  void PreFetch1() override;
  void PreFetch2() override {}
  void SetUrl() override;
  bool ProcessPage() override;
  unsigned long NewPagecount() const override { return resultstore ? resultstore->PageTotal() : 0; }

 private:
  Search* Site() const { return static_cast<Search*>(search); }
};

void RegisterSite();

}  // namespace engtest
