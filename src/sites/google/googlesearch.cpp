/*
 * Implements the Google web search. It keeps the query fields, turns them into the advanced-search
 * URL of a result page and reports its category to the result list. It also saves and reads its
 * fields as three lines of a saved search, so AddMiddleToFile and ReadMiddleFromFile must stay in
 * step field by field.
 */
#include "sites/google/googlesearch.h"

#include <wx/textfile.h>

#include <memory>

#include "core/htmlparse.h"
#include "core/recordio.h"
#include "core/skeleton.h"
#include "filters/categories.h"
#include "net/threadevent.h"
#include "sites/google/googlehost.h"

namespace {
constexpr unsigned long kLimitCeiling = 20;
constexpr int kResultEventId = 6029;
// Matches num=100 in the URL; start offsets are counted in these.
constexpr unsigned long kResultsPerPage = 100;
const char* const kMidContext = "vxGoogleSearch::ReadMiddleFromFile";
}  // namespace

vxGoogleSearch::vxGoogleSearch() : vxSearchCore(kLimitCeiling) {}

void vxGoogleSearch::SetSearchStrings(const wxString& includes, const wxString& excludes,
                                      const wxString& alternates) {
  includes_ = wxString(includes).Strip(wxString::both);
  excludes_ = wxString(excludes).Strip(wxString::both);
  alternates_ = wxString(alternates).Strip(wxString::both);
}

// Page 1 gets no start parameter; page 3 gives start=200, the offset of its first result.
wxString vxGoogleSearch::GetIndexUrl(unsigned long page) const {
  wxString url = googlesite::GoogleBase() + "/search?hl=en";
  url << "&as_q=" << htmlparse::GoogleEscape(includes_);
  url << "&as_epq=";
  url << "&as_oq=" << htmlparse::GoogleEscape(alternates_);
  url << "&as_eq=" << htmlparse::GoogleEscape(excludes_);
  // The language tag is added unescaped, unlike the text fields.
  url << "&num=100&lr=" << langtag_;
  url << "&as_filetype=&ft=i&as_sitesearch=" << htmlparse::GoogleEscape(site_);
  url << "&as_qdr=all";
  url << "&as_rights=&as_occt=any&cr=&as_nlo=&as_nhi=&safe=images";
  if (page > 1) url << "&start=" << (page - 1) * kResultsPerPage;
  return url;
}

wxString vxGoogleSearch::GetHTMLHeader(unsigned k) const {
  // A k equal to DEFCAT takes the categories' own name; any other k takes the name at that index.
  const wxString rcat = k == vxCategories::DEFCAT ? categories->GetName() : categories->NameAtIndex(k);
  return "<h1 class=\"maintittle\">Google Search Results</h1>\n"
         "<h2 class=\"res_categ_header\">Result Category : " +
         rcat + "</h2>";
}

void vxGoogleSearch::DispatchCategory() {
  if (!cat_results) return;
  vxPayloadEvent<wxString> event(vx_RESLISTBOX_NEWCAT_EVENT, kResultEventId, GetCatHeader());
  event.SetString(GetCatName());
  // wxQueueEvent takes ownership of the clone, so the local event may go out of scope.
  wxQueueEvent(cat_results, event.Clone());
}

void vxGoogleSearch::MakeLocalSkeleton(vxSkeletonBase* skeleton) {
  wxASSERT_MSG(skeleton && skeleton->GetSkelType() == vxs_SINGLE, "Google results need a single-list skeleton");
  // The cast relies on the skeleton being single-list; the assert checks that only in debug
  // builds.
  SetOwnSkeleton(std::make_unique<vxSkeletonSingle>(static_cast<vxSkeletonSingle*>(skeleton)));
}

bool vxGoogleSearch::LoadValues(vxSkeletonParser* parser, unsigned k) const {
  LoadCoreValues(parser, k);
  return true;
}

int vxGoogleSearch::SkeletonKind() const { return vxs_SINGLE; }

bool vxGoogleSearch::AddMiddleToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  // The includes get a line of their own, and the other four fields pair up on two field lines.
  file->AddLine(EscapeNL(includes_, IO_DELIMS), wxTextFileType_Unix);
  vxOutString line;
  line << alternates_ << excludes_;
  file->AddLine(line, wxTextFileType_Unix);
  line.Clear();
  line << langtag_ << site_;
  file->AddLine(line, wxTextFileType_Unix);
  return true;
}

bool vxGoogleSearch::ReadMiddleFromFile(vxFileReader* reader) {
  wxASSERT(reader);
  const vxLineParse& fields = reader->lineparse;
  wxString includes;
  if (!reader->ReadUnEsc(includes, kMidContext)) return false;
  if (!reader->ReadParseLine(2, kMidContext)) return false;
  // These values are copied out now because the next ReadParseLine refills the lineparse that
  // fields refers to.
  const wxString alternates = fields.UnEscStr(0);
  const wxString excludes = fields.UnEscStr(1);
  if (!reader->ReadParseLine(2, kMidContext)) return false;
  // No field changes until all three lines are read, so a read that fails partway leaves the
  // search as it was.
  includes_ = includes;
  alternates_ = alternates;
  excludes_ = excludes;
  langtag_ = fields.UnEscStr(0);
  site_ = fields.UnEscStr(1);
  return true;
}

void RegisterGoogleSearchKind() {
  RegisterSearchKind("GoogleSearch", [] { return new vxGoogleSearch(); });
}
