#pragma once
// The items of one result source of a run (one FFN category, one AO3
// fandom, one query) with the per-page pipeline that runs in the worker
// thread: filter, sort into result categories, condense, dispatch to the
// result display, append. vxTypedCollection<T> (typedcollect.h) holds the
// items; the site collections add the page parser.
#include <wx/string.h>
#include <wx/thread.h>

#include <memory>
#include <set>
#include <vector>

#include "core/basecollection.h"
#include "core/urlbase.h"
#include "search/leftout.h"
#include "search/searchcore.h"

class vxSearchCore;
class vxSkeletonParser;
class vxHtmlParams;

typedef std::vector<std::unique_ptr<vxBasePD>> vxPDVector;

// Ids of the items already kept in a run (duplicate filter of AO3 runs).
class vxIDStore {
 public:
  // True when the id was seen before; else it is remembered.
  bool DiscardTest(const vxBasePD* item);
  size_t Size() const { return ids.size(); }

 private:
  std::set<unsigned long> ids;
};

class vxIndexVector : public std::vector<uint32_t> {
 public:
  wxString ToDelimString(wxChar delimiter) const;
  // False when a field is not a number; the values before it stay.
  bool SetFromString(const wxString& text, wxChar delimiter);
};

class vxUrlItemCollection : public vxBaseCollection {
 public:
  vxUrlItemCollection();
  ~vxUrlItemCollection() override;

  bool AddMid2ToFile(wxTextFile* file) const override;
  bool ReadMid2FromFile(vxFileReader* reader) override;

  virtual bool AddFirstPage(const wxString& page, unsigned long& itemCount) = 0;
  virtual bool AddPage(const wxString& page, unsigned long& itemCount) = 0;
  virtual unsigned CountRCategory(unsigned k) const = 0;
  virtual wxString PercRCategory(unsigned k) const = 0;
  virtual wxString NameAtIndex(unsigned i) const = 0;
  virtual wxString DescriptionAtIndex(unsigned i) const = 0;
  virtual wxString UrlAtIndex(unsigned i) const = 0;
  virtual unsigned long IdAtIndex(unsigned i) const = 0;
  virtual bool SetDiscardAtIndex(unsigned i, bool flag) = 0;
  virtual bool LoadValues(vxSkeletonParser* parser, unsigned k) const = 0;
  virtual bool AddDelta(wxTextFile* file) const = 0;
  virtual bool ReadDelta(vxFileReader* reader) = 0;
  virtual bool ToHTMLList(vxHtmlParams* params, bool single) const = 0;

  void SetSearch(vxSearchCore* search) { sdata = search; }
  // The result collection's mutex for this source: the append of a page
  // takes it, so the main thread's item reads never see a moving vector.
  void SetGuard(wxMutex* mutex) { guard = mutex; }
  vxSearchCore* GetSearch() const { return sdata; }
  bool SetIDFiltering(vxIDStore* store);
  unsigned long PageTotal() const { return pagecount; }
  unsigned long PageIndex() const { return pageindex; }
  unsigned long GrandTotal() const { return grandtotal; }
  unsigned long PageItemCount() const { return pageitemcount; }
  const wxString& GetError() const { return errortext; }
  void SaveOld();
  void UndoPage();
  // The outcome of parsing a page: `kept` stories, or -1 for a failed page,
  // which is undone. Sets `count` and says whether the page was taken.
  bool TakePage(int kept, unsigned long& count);

  // Pipeline steps, in the order PostPageProcessing runs them.
  unsigned FilterByList();
  unsigned CategorySort();
  unsigned Condense();
  void DispatchPageResults();

  void RegisterCategory();
  void LoadCoreValues(vxSkeletonParser* parser, unsigned k) const;
  bool MakeError(const wxString& message, const wxString& place, const wxString& extract);
  // The rows of the page just parsed that did not read; none when every
  // row read. Taken once, so no later page repeats them.
  vxPageLeftOut TakeLeftOut();
  const wxString& RowWord() const { return row_word_; }
  const wxString& RowsWord() const { return rows_word_; }
  // This source's section of a result file; false with the reason in
  // params' error when a template cannot be filled.
  bool WriteToHTML(vxHtmlParams* params, bool single) const;

 protected:
  unsigned PageResultCount() const { return page_results ? static_cast<unsigned>(page_results->size()) : 0; }
  // A fresh page list for the site parser; drops an unfinished one.
  void NewPage();
  void DropPage();
  // What one row of the listing is called, for one and for several.
  void SetRowWords(const wxString& one, const wxString& several);
  // A row of the page that does not read is left out: it counts in the
  // grand total and the page's rows, the step log names it with its detail
  // (MakeError), and the page's notice counts it under the first such
  // row's reason.
  void LeaveOut(const vxRowTrouble& why, const vxRowSource& where);
  // Rows the page's heading counts that the page does not hold: the
  // page's notice counts them with the rows left out, and gives `why`
  // after the first unreadable row's reason, when there is one.
  void CountMissingRows(unsigned long rows, const wxString& why);
  // A row the site itself marks as none to show: counted in the grand
  // total and the page's rows, and only logged.
  void DropRow(const wxString& detail, const vxRowSource& where);
  // A row that read, before it joins the page: counted as above.
  void CountKeptRow() {
    ++grandtotal;
    ++page_rows_;
  }
  // At the end of a page's rows: false, with the first unreadable row's
  // error as the error text, when rows were left out and none was kept.
  bool FailIfNoRowKept();
  // A page cut short is never a short page: false with the error text
  // saying how it was cut.
  bool FailAsCut(const wxString& how, const wxString& place);
  // The rows of the page, kept, left out or dropped.
  unsigned long PageRows() const { return page_rows_; }

  wxString errortext;
  unsigned long pageindex = 0;
  unsigned long pageitemcount = 0;
  unsigned long pagecount = 0, prevpagecount = 0, olderpagecount = 0;
  unsigned long grandtotal = 0, prevgrandtotal = 0, oldergrandtotal = 0;
  std::unique_ptr<vxPDVector> page_results;
  int walkindex = 0;
  vxSearchCore* sdata = nullptr;
  vxIDStore* idstore = nullptr;  // the run's, lent by the result collection
  wxMutex* guard = nullptr;      // lent by the result collection

 private:
  void ClearLeftOut();

  wxString row_word_ = "result", rows_word_ = "results";
  unsigned long page_rows_ = 0;  // rows of the current page
  unsigned long leftout_ = 0;    // of them, left out
  wxString leftout_reason_;      // why the first of them did not read
  wxString leftout_error_;       // its error text
};

// Writes one filled template as a line of the pass's output file; false
// when the filler could not fill it completely.
bool vxAddFilledLine(vxHtmlParams* params, const wxString& templ);
