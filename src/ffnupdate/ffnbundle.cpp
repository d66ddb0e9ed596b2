/*
 * Holds one FFN search with its results and run date, and writes or reads them as a record. For a
 * write, Borrow points search and result_data at a tab's objects and drops any owned ones. For a
 * read, SetCatalogue must come first; ReadMiddleFromFile then builds an owned search against the
 * catalogue, and ReadRestFromFile builds owned results against that search. The update threads
 * attach new results and author pages afterwards, and vxWriteBundle and vxReadBundle wrap the file
 * handling.
 */
#include "ffnupdate/ffnbundle.h"

#include <wx/textfile.h>

#include "core/recordio.h"
#include "core/utils.h"
#include "ffnupdate/authorpages.h"
#include "ffnupdate/ffnnewres.h"
#include "sites/ffn/ffncatholder.h"
#include "sites/ffn/ffnrescoll.h"
#include "sites/ffn/ffnsearch.h"

namespace {
// Month-day-year, written and read with the same format so the date round-trips.
const char* const kDateFormat = "%m-%d-%Y";
}

vxFFN_UpdateBundle::vxFFN_UpdateBundle() = default;

vxFFN_UpdateBundle::~vxFFN_UpdateBundle() {
  // The results refer to the search.
  new_data.reset();
  // Resetting the results before the search frees them while the search they point to still
  // exists.
  ownresults.reset();
  ownsearch.reset();
}

void vxFFN_UpdateBundle::SetNewData(std::unique_ptr<vxFFN_NewResCollection> data) { new_data = std::move(data); }
void vxFFN_UpdateBundle::SetAuthors(std::unique_ptr<vxAuthorCollection> data) { authors = std::move(data); }

int vxFFN_UpdateBundle::FindSaved(const vxFFNSCategory* category) const {
  if (!result_data || !category) return -1;
  // Categories are compared by pointer, and the matching position n is returned as an int.
  for (unsigned n = 0; n < result_data->NumSCats(); ++n)
    if (result_data->GetCat(n) == category) return static_cast<int>(n);
  return -1;
}

// Callers need results set and n within the saved categories; neither is checked here.
unsigned long vxFFN_UpdateBundle::GetIDLimit(unsigned n) const { return result_data->GetLimit(n); }

void vxFFN_UpdateBundle::Borrow(vxFFNSearch* borrowedSearch, vxFFNResColl* results,
                                const wxDateTime& date) {
  // The owned objects go first, so after Borrow the bundle owns nothing, and the caller must keep
  // the borrowed objects alive.
  ownresults.reset();
  ownsearch.reset();
  search = borrowedSearch;
  result_data = results;
  searchdate = date;
}

bool vxFFN_UpdateBundle::AddMiddleToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened() || !search) return false;
  // An invalid date is written as an empty line.
  file->AddLine(searchdate.IsValid() ? searchdate.Format(kDateFormat) : wxString(),
                wxTextFileType_Unix);
  return search->AddToFile(file);
}

bool vxFFN_UpdateBundle::AddRestToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened() || !result_data) return false;
  return result_data->AddToFile(file);
}

bool vxFFN_UpdateBundle::ReadMiddleFromFile(vxFileReader* reader) {
  wxString line;
  if (!reader->ReadLine(line, "vxFFN_UpdateBundle::ReadMiddleFromFile")) return false;
  wxDateTime date;
  wxString::const_iterator end;
  // The whole line must be consumed, so trailing text after the date fails the read.
  if (!date.ParseFormat(line, kDateFormat, &end) || end != line.end())
    return reader->BuildError("Unable to convert the search date!");
  // Only the date part is kept.
  searchdate = date.GetDateOnly();
  if (!chlink || !chlink->CrossIsComplete())
    return reader->BuildError("No complete FFN category catalogue is loaded for the search!");
  // Earlier results are dropped because they refer to the search that is about to be replaced.
  ownresults.reset();
  result_data = nullptr;
  ownsearch = std::make_unique<vxFFNSearch>(chlink, static_cast<unsigned>(catslot));
  search = ownsearch.get();
  return search->GetFromFile(reader);
}

bool vxFFN_UpdateBundle::ReadRestFromFile(vxFileReader* reader) {
  if (!chlink || !search)
    return reader->BuildError("No complete FFN category catalogue is loaded for the results!");
  ownresults = std::make_unique<vxFFNResColl>(search);
  ownresults->SetCatLinks(chlink);
  result_data = ownresults.get();
  // On failure the partial results are dropped, so result_data never points at a half-read
  // collection.
  if (ownresults->GetFromFile(reader)) return true;
  ownresults.reset();
  result_data = nullptr;
  return false;
}

bool vxWriteBundle(const vxFFN_UpdateBundle& bundle, const wxString& path, wxString& error) {
  // The lambda captures the bundle by reference; vxSaveTextFile calls it with the open file.
  return vxSaveTextFile(path, [&bundle](wxTextFile* file) { return bundle.AddToFile(file); },
                        &error);
}

std::unique_ptr<vxFFN_UpdateBundle> vxReadBundle(const wxString& path, vxFFN_CatHolderPtr catalogue,
                                                 vxmsg::FileErrorTitle& title, wxString& error) {
  vxFileReader reader(path);
  if (!reader.OpenFile()) {
    title = vxmsg::FileErrorTitle::FileError;
    error = reader.errortext;
    return nullptr;
  }
  auto bundle = std::make_unique<vxFFN_UpdateBundle>();
  // The catalogue must be set before GetFromFile, which reaches ReadMiddleFromFile and
  // ReadRestFromFile.
  bundle->SetCatalogue(std::move(catalogue));
  if (!bundle->GetFromFile(&reader)) {
    title = vxmsg::FileErrorTitle::ReadingFailed;
    error = reader.errortext;
    return nullptr;
  }
  return bundle;
}
