#pragma once
// The updatable-results bundle (*.vsr): one FFN search with the results of
// its run and the date it ran. A bundle read from a file owns its search
// and results; one made to write a search tab's run only borrows them.
#include <wx/datetime.h>
#include <wx/string.h>

#include <memory>

#include "core/baseobj.h"
#include "core/msgbox.h"
#include "sites/ffn/ffncatref.h"

class vxAuthorCollection;
class vxFFNResColl;
class vxFFNSCategory;
class vxFFNSearch;
class vxFFN_NewResCollection;

class vxFFN_UpdateBundle : public vxBaseObj {
 public:
  vxFFN_UpdateBundle();
  ~vxFFN_UpdateBundle() override;
  vxFFN_UpdateBundle(const vxFFN_UpdateBundle&) = delete;
  vxFFN_UpdateBundle& operator=(const vxFFN_UpdateBundle&) = delete;

  wxString GetTypeID() const override { return "vxFFN_UpdateBundle"; }
  // The search date line ("%m-%d-%Y"), then the search's record.
  bool AddMiddleToFile(wxTextFile* file) const override;
  // The results' record.
  bool AddRestToFile(wxTextFile* file) const override;
  // Need the catalogue (SetCatalogue): the search and the results are
  // resolved against it; without a complete one the read fails.
  bool ReadMiddleFromFile(vxFileReader* reader) override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  // For a write: the tab's search, results and run date, borrowed.
  void Borrow(vxFFNSearch* search, vxFFNResColl* results, const wxDateTime& date);
  // For a read: the catalogue, never owned.
  void SetCatalogue(vxFFN_CatHolderPtr catalogue) { chlink = std::move(catalogue); }

  bool CheckSourceNNull() const { return search && result_data; }
  vxFFNSearch* GetSearch() const { return search; }
  vxFFNResColl* GetResults() const { return result_data; }
  const wxDateTime& GetSearchDate() const { return searchdate; }

  // Set by the update threads at their start, replacing an earlier run's.
  void SetNewData(std::unique_ptr<vxFFN_NewResCollection> data);
  void SetAuthors(std::unique_ptr<vxAuthorCollection> data);
  vxFFN_NewResCollection* GetNewData() const { return new_data.get(); }
  vxAuthorCollection* GetAuthors() const { return authors.get(); }
  // The saved list of this catalogue category, or -1. Categories are
  // matched by identity, never by position.
  int FindSaved(const vxFFNSCategory* category) const;
  unsigned long GetIDLimit(unsigned n) const;

 private:
  unsigned long catslot = 0;
  // Declared before the results, which refer to it, so it goes last.
  std::unique_ptr<vxFFNSearch> ownsearch;
  std::unique_ptr<vxFFNResColl> ownresults;
  vxFFNSearch* search = nullptr;         // ownsearch or borrowed
  vxFFNResColl* result_data = nullptr;   // ownresults or borrowed
  wxDateTime searchdate;
  std::unique_ptr<vxFFN_NewResCollection> new_data;
  std::unique_ptr<vxAuthorCollection> authors;
  vxFFN_CatHolderPtr chlink;
};

// Writes the bundle to path (the whole file replaced); false with the
// reason in error when it could not be written.
bool vxWriteBundle(const vxFFN_UpdateBundle& bundle, const wxString& path, wxString& error);

// Opens a *.vsr file against the catalogue. Null on failure, with the
// title of the message to show ("File Error!" when the file cannot be
// opened, "Reading from file failed!" when it does not read, also for want
// of a usable catalogue) and the reader's error text.
std::unique_ptr<vxFFN_UpdateBundle> vxReadBundle(const wxString& path, vxFFN_CatHolderPtr catalogue,
                                                 vxmsg::FileErrorTitle& title, wxString& error);
