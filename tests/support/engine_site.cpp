/*
 * Builds the test site on the engine. The search keeps its sources and builds each listing URL
 * from base_url, the source at `current` and a page number. The thread walks the sources as
 * categories: for each one it sets `current`, opens a new item collection in the result store and
 * fetches that category's pages. Each fetched page goes through ResColl::AddPage to the current
 * Collection, whose Parse reads the pager count and the story entries. Search::current is shared
 * state between the thread and the search, so it must be set before a category's collection is
 * made and before its URLs are asked for.
 */
#include "support/engine_site.h"

#include <wx/utils.h>

#include <memory>

#include "core/recordio.h"
#include "core/skeleton.h"
#include "core/skelparser.h"
#include "core/stringparser.h"
#include "filters/categories.h"
#include "sites/ffn/ffnficextract.h"

namespace engtest {

const wxString search_type = "EngineTestSearch";
wxString Search::base_url;
// Zero means ProcessPage parses at once, with no added sleep.
int Search::page_work_ms = 0;

// ---- Item ----

Item::Item(unsigned long itemId, const wxString& title, const wxString& itemUrl,
           const wxString& desc, unsigned long pageRank) {
  id = itemId;
  rank = pageRank;
  SetName(title);
  url = itemUrl;
  description = desc;
  // The item is marked valid only after all of its fields are set.
  SetValid();
}

// The item writes nothing beyond its core record, and succeeds only for a file that is open.
bool Item::AddRestToFile(wxTextFile* file) const { return file && file->IsOpened(); }
bool Item::ReadRestFromFile(vxFileReader*) { return true; }
wxString Item::ToDisplayHTML() const { return "<b>" + name + "</b> " + description; }

bool Item::LoadValues(vxSkeletonParser* parser) const {
  LoadCoreValues(parser);
  return true;
}

void Item::ProcessDescription() { description.Trim(true).Trim(false); }

// ---- Search ----

Search::Search() : vxSearchCore(1000) {}

bool Search::AddMiddleToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  // All sources go on one line as an escaped list, which ReadMiddleFromFile splits back up.
  file->AddLine(StrArrToEscList(&sources, IO_DELIMS), wxTextFileType_Unix);
  return true;
}

bool Search::ReadMiddleFromFile(vxFileReader* reader) {
  wxString line;
  if (!reader->ReadLine(line, "engtest::Search::ReadMiddleFromFile")) return false;
  // The returned array is copied into sources and then deleted; a null result leaves sources
  // empty.
  wxArrayString* list = EscListToStrArr(line, IO_DELIMS);
  sources.Clear();
  if (list) sources = *list;
  delete list;
  // A saved search with no source is refused, because the thread walks one category per source.
  if (sources.IsEmpty()) return reader->BuildError("The search has no source!");
  return true;
}

void Search::DispatchCategory() {
  if (!cat_results) return;
  // The event carries the category header. AddPendingEvent queues it, so the result list handles
  // it later on its own thread rather than inside this call.
  wxCommandEvent event(vx_RESLISTBOX_NEWCAT_EVENT, 6029);
  event.SetString(GetCatHeader());
  cat_results->AddPendingEvent(event);
}

void Search::MakeLocalSkeleton(vxSkeletonBase* skeleton) {
  wxASSERT(skeleton && skeleton->GetSkelType() == vxs_MULTIPLE);
  // The skeleton must be of the multiple kind, and the search takes its own copy of it.
  SetOwnSkeleton(std::make_unique<vxSkeletonMultiple>(static_cast<vxSkeletonMultiple*>(skeleton)));
}

bool Search::LoadValues(vxSkeletonParser* parser, unsigned k) const {
  LoadCoreValues(parser, k);
  parser->AddText("SITE_HEADER", GetHTMLHeader(k));
  return true;
}

// When current is past the end of sources, the name is empty, and GetIndexUrl then gives base_url
// + "//2.html" for page 2.
wxString Search::GetCatName() const { return current < sources.size() ? sources[current] : ""; }
wxString Search::GetCatHeader() const { return "<h2>" + GetCatName() + "</h2>"; }

wxString Search::GetIndexUrl(unsigned long page) const {
  // For example, source "a" and page 2 give base_url + "/a/2.html".
  return base_url + "/" + GetCatName() + "/" + wxString::Format("%lu", page) + ".html";
}

wxString Search::GetHTMLHeader(unsigned k) const {
  // The default category index is headed "Other"; every other index uses its category's name.
  return "<h1>" + name + " : " + (k == vxCategories::DEFCAT ? wxString("Other") : categories->NameAtIndex(k)) + "</h1>";
}

int Search::SkeletonKind() const { return vxs_MULTIPLE; }

// ---- Collection ----

bool Collection::AddFirstPage(const wxString& page, unsigned long& itemCount) {
  return Parse(page, itemCount);
}
bool Collection::AddPage(const wxString& page, unsigned long& itemCount) {
  return Parse(page, itemCount);
}

bool Collection::Parse(const wxString& page, unsigned long& itemCount) {
  const wxString place = "engtest::Collection::Parse";
  itemCount = 0;
  // The page index moves up and the old state is saved before parsing, so UndoPage can roll both
  // back on any failure below.
  ++pageindex;
  SaveOld();
  vxStringParser sp(page, false);
  unsigned long pages = 0;
  wxString error;
  if (!sp.MovePast("<div id=\"pager\"") ||
      !sp.GetDelimitedULong("data-pages=\"", "\"", pages, error) || pages == 0) {
    MakeError(error.empty() ? "no page count" : error, place, sp.GetBlock(80));
    UndoPage();
    return false;
  }
  pagecount = pages;
  if (!sp.MovePast("<ol id=\"stories\">")) {
    MakeError("no story list", place, sp.GetBlock(80));
    UndoPage();
    return false;
  }
  NewPage();
  unsigned long rank = 0;
  // Entries are only read up to "</ol>", so a story marker after the list ends is not taken.
  while (sp.MovePastLimit("<li class=\"story\"", "</ol>")) {
    unsigned long itemId = 0;
    wxString link, title, desc;
    // grandtotal counts every entry that is met, even one that then turns out to be cut short.
    ++grandtotal;
    if (!sp.GetDelimitedULong("data-id=\"", "\"", itemId, error) ||
        !sp.GetDelimited("href=\"", "\"", link) || !sp.GetDelimited(">", "</a>", title) ||
        !sp.GetDelimited("<p class=\"d\">", "</p>", desc)) {
      MakeError("a story entry is cut short", place, sp.GetBlock(80));
      UndoPage();
      return false;
    }
    // Ranks restart at 1 on each page, in the order the entries appear.
    ++rank;
    AppendToPage(std::make_unique<Item>(itemId, title, link, desc, rank));
  }
  pageitemcount = PageResultCount();
  // The item count handed back is what PostPageProcessing leaves, not the number of entries
  // parsed.
  itemCount = PostPageProcessing();
  return true;
}

bool Collection::LoadValues(vxSkeletonParser* parser, unsigned k) const {
  LoadCoreValues(parser, k);
  return true;
}

bool Collection::AddDelta(wxTextFile* file) const { return file && file->IsOpened(); }
bool Collection::ReadDelta(vxFileReader*) { return true; }

// ---- ResColl ----

bool ResColl::AddPage(const wxString& page, wxString& error) {
  vxUrlItemCollection* current = GetCurrPointer();
  if (!current) return false;
  unsigned long n = 0;
  // A collection that has not read any page yet goes to AddFirstPage, and later pages go to
  // AddPage. Here both of them run Parse.
  const bool ok = current->PageIndex() == 0 ? current->AddFirstPage(page, n)
                                             : current->AddPage(page, n);
  if (!ok) error = current->GetError();
  return ok;
}

bool ResColl::WriteToHTML(unsigned k) { return OutputPass(k, 1, false); }

bool ResColl::WriteHtmlHeader(vxHtmlParams* params) {
  const vxSkeletonMultiple* skeleton = params->Multiple();
  // Both header lines need a multiple skeleton, and both must fill; the first failure stops the
  // write.
  if (!skeleton || !vxAddFilledLine(params, skeleton->main_header)) return false;
  return vxAddFilledLine(params, skeleton->header_below_links);
}

std::unique_ptr<vxFicExtract> ResColl::MakeFicExtract(unsigned n, unsigned i) {
  // The result is null for a bad collection index or a row past the collection's end. Each story
  // counts as one part.
  if (!CheckIndex(n) || i >= CollectionAt(n)->GetCount()) return nullptr;
  auto extract = std::make_unique<vxFicExtract_FFN>();
  extract->fic_id = CollectionAt(n)->IdAtIndex(i);
  extract->fic_title = CollectionAt(n)->NameAtIndex(i);
  extract->part_count = 1;
  return extract;
}

Collection* ResColl::CreateItemCollection(const wxString& catname) {
  auto* collection = new Collection();
  collection->SetName(catname);
  collection->SetSearch(search);
  collection->SetIDFiltering(idstore.get());
  AddItem(collection);
  // This makes the new collection the current one, assuming AddItem appends it last. It must be
  // current before RegisterCategory and before the thread's pages reach ResColl::AddPage.
  currindex = count - 1;
  collection->RegisterCategory();
  return collection;
}

// ---- Thread ----

wxThread::ExitCode Thread::Entry() {
  threadname = "EngineTest";
  SendStart();
  SendLabels("Page", "Fetching");
  SendCatLabels("Category", "Searching");
  // Each source is one category, so the category total is the number of sources.
  cattotal = static_cast<int>(Site()->sources.size());
  SendCatCount();
  for (int i = 0; i < cattotal; ++i) {
    // current is set before the collection is made, so both the category name and the page URLs
    // use this source.
    Site()->current = static_cast<unsigned>(i);
    static_cast<ResColl*>(resultstore)->CreateItemCollection(Site()->sources[i]);
    const bool ok = RunCategoryPages(Site()->sources[i], i + 1, cattotal);
    PostCatSend(ok, false);
    // A failed category ends the run here, and SendEnd is never sent.
    if (!ok) return nullptr;
    // Between categories a stop ends the walk with its halt, as the walks do.
    if (i + 1 < cattotal && StopsBetween()) {
      SendHalt();
      return nullptr;
    }
  }
  SendEnd();
  return nullptr;
}

void Thread::PreFetch1() {
  SendNewItem(static_cast<int>(pageindex), static_cast<int>(pagecount), catname);
}

// The URL uses the thread's page index together with the search's current source.
void Thread::SetUrl() { currenturl = Site()->GetIndexUrl(pageindex); }

bool Thread::ProcessPage() {
  // The sleep comes before the page is parsed, so a Stop sent in this window can only act once the
  // page is done.
  if (Search::page_work_ms > 0) wxMilliSleep(static_cast<unsigned long>(Search::page_work_ms));
  wxString error;
  if (resultstore->AddPage(*pagetext, error)) return true;
  // The collection's parse error becomes the thread's error text.
  errortext = error;
  return false;
}

void RegisterSite() {
  // New searches of search_type are made through this factory.
  RegisterSearchKind(search_type, [] { return new Search(); });
}

}  // namespace engtest
