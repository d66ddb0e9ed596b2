/*
 * Runs one fic download from site set-up to written files. HandleCore calls TypeSetup to pick the
 * site's page tests, cookie and index-page mode, then the subclass's GetPages fetches every page.
 * Unread notes are posted as a tally without failing the run, and WriteOrReport then splits and
 * writes the files. With an index page, page 1 is the index and part n is page n+1; otherwise page
 * n is part n. ficparams owns the fanfic object and the extract, and the thread's fanfic and
 * extract_data pointers only borrow them.
 */
#include "fics/downthread.h"

#include <wx/debug.h>
#include <wx/uri.h>

#include <memory>
#include <vector>

#include "core/skeleton.h"
#include "fics/fanfic.h"
#include "fics/ficdownparams.h"
#include "fics/fichosts.h"
#include "net/pageretriever.h"
#include "net/runtally.h"
#include "sites/ao3/ao3con.h"
#include "sites/ao3/ao3markup.h"
#include "sites/ffn/ffnhost.h"
#include "sites/fim/fimhost.h"

vxFicDownParams::vxFicDownParams(const wxString& base, unsigned long guide, const vxSkeletonFicPart& skeleton)
    : fname_base(base), sizeguide(guide), fic_skeleton(std::make_unique<vxSkeletonFicPart>()) {
  // The params get a skeleton of their own, filled from the caller's, so later changes to the
  // caller's skeleton do not reach a running download.
  fic_skeleton->CopyOver(&skeleton);
  fic_skeleton->group_link = skeleton.group_link;
  fic_skeleton->group_link_separator = skeleton.group_link_separator;
  fic_skeleton->part_link = skeleton.part_link;
  fic_skeleton->part_link_separator = skeleton.part_link_separator;
}

vxFicDownParams::~vxFicDownParams() = default;

// ---------------------------------------------------------------- page tests

bool FFN_FicMissing(const wxString& page) {
  // A page is missing only when this exact error text appears in it.
  return page.Contains("Story Not Found<hr size=1 noshade>Unable to locate story.");
}
bool FFN_FicTruncated(const wxString& page) {
  // A page lacking this closing text counts as cut short, so any page that stops before it is
  // treated as bad.
  return !page.Contains(
      "The author would like to thank you for your continued support. Your review has been posted.");
}
// A page without a footer element counts as cut short.
bool MMO_FicTruncated(const wxString& page) { return !page.Contains("<footer>"); }
bool FIM_FicMissing(const wxString& page) {
  // Either a password form or the missing-story image marks the story as missing; the image host
  // comes from FIMStaticHost at each call.
  return page.Contains("<form method=\"post\" action=\"\" id=\"password_form\">") ||
         page.Contains("<img src='//" + fimsite::FIMStaticHost() + "/images/missing_story.png' />");
}
bool FIM_FicTruncated(const wxString& page) {
  return !page.Contains("<div id=\"story_comments\" class=\"comment_content_box\"");
}
bool HPF_FicMissing(const wxString& page) { return page.Contains("ERROR locating story meta for psid"); }
bool HPF_FicTruncated(const wxString& page) {
  return !page.Contains(
      "<hr style='width:90%'/><p id='newstitle'><span id='latestnews'>Other Similar Stories</span>");
}

// ---------------------------------------------------------------- core

void vxDownThreadCore::SetFicData(vxFicDownParams* newparams) {
  // On a null pointer this returns at once, leaving ficparams and the fanfic object unchanged.
  wxCHECK_RET(newparams, "a download needs its fic parameters");
  ficparams = newparams;
  // false: the base is a new one and goes through vxNewFileBase rather than being kept as stored.
  PrepareFanfic(ficparams->fname_base, ficparams->indir, false);
}

void vxDownThreadCore::PrepareFanfic(const wxString& base, const wxString& folder, bool stored) {
  // MakeFanficObject must put the fic object into ficparams before the next line borrows it.
  MakeFanficObject();
  fanfic = ficparams->fanfic.get();
  fanfic->SetSkeleton(ficparams->fic_skeleton.get());
  fanfic->SetTitleBase(ficparams->titlebase);
  if (stored)
    fanfic->SetStoredFileBase(base, folder, ficparams->sizeguide);
  else
    fanfic->SetFileBase(base, folder, ficparams->sizeguide);
}

void vxDownThreadCore::TypeSetup() {
  // Every field is cleared first, so a value left by the previous fic never carries over; AO3 sets
  // no missing test and sends no cookie.
  params->missingcheck = nullptr;
  params->badcheck = nullptr;
  params->cookie.clear();
  params->sitename.clear();
  indexpage = false;
  switch (ficparams->fic_type) {
    case vxft_FFN:
      params->missingcheck = FFN_FicMissing;
      params->badcheck = FFN_FicTruncated;
      params->sitename = ffnsite::FFN_SITENAME;
      break;
    case vxft_AO3:
      params->badcheck = AO3_FicTruncated;
      params->sitename = ao3con::AO3_SITENAME;
      break;
    case vxft_MMO:
      params->badcheck = MMO_FicTruncated;
      params->sitename = "MediaMiner";
      indexpage = true;
      break;
    case vxft_FIM:
      params->missingcheck = FIM_FicMissing;
      params->badcheck = FIM_FicTruncated;
      params->cookie = "view_mature=true";
      params->sitename = fimsite::FIM_SITENAME;
      indexpage = true;
      break;
    case vxft_HPF:
      params->missingcheck = HPF_FicMissing;
      params->badcheck = HPF_FicTruncated;
      params->sitename = "Harry Potter FanFiction";
      indexpage = true;
      break;
    default:
      // An unknown type asserts and leaves all tests cleared, with no site name.
      wxFAIL_MSG("unknown fic type");
  }
}

vxDown::Because vxDownThreadCore::PageReason() const {
  // The archive's log-in page says why the work cannot be had, in the
  // parser's words; any other page the parsers cannot read is named as
  // such, and their text goes along as the detail.
  return loginpage_ ? vxDown::Because::Said(errortext) : vxDownloadThread::PageReason();
}

unsigned long vxDownThreadCore::SitePageCount() const {
  const vxFicExtract* extract = ficparams->extract_data;
  const unsigned long parts = extract ? extract->part_count : 0;
  // For example, 5 parts on an index site give 6 pages; with no extract yet, an index site counts
  // 1 page and any other site 0.
  return parts + (indexpage ? 1 : 0);
}

void vxDownThreadCore::PreFetch1() {
  // On index sites page 1 is labelled as the index page and the labels switch to "Part" at page 2;
  // elsewhere they are set once, at page 1.
  if (pageindex == 1)
    SendLabels(indexpage ? "Index Page" : "Part", "Fetching");
  else if (pageindex == 2 && indexpage)
    SendLabels("Part", "Fetching");
}

void vxDownThreadCore::SetUrl() {
  if (pageindex == 1) {
    currenturl = ficparams->first_url;
    return;
  }
  // For example, with an index page, page 3 fetches part 2. Without an extract the URL is empty.
  const unsigned long part = indexpage ? pageindex - 1 : pageindex;
  currenturl = ficparams->extract_data ? ficparams->extract_data->MakeUrl(part) : wxString();
}

void vxDownThreadCore::PreFetch2() {
  // Only AO3 pages get the header check first; when it fails the page is marked as refused.
  if (ficparams->fic_type == vxft_AO3 && !AO3_RCheck()) refusepage_ = true;
  if (pageindex == 1) {
    // Page 1 of an index site is sent with -1 as its item number, since it is not a part.
    SendNewItem(indexpage ? -1 : 1, -1, wxString());
  } else {
    const unsigned long part = indexpage ? pageindex - 1 : pageindex;
    const vxFicExtract* extract = ficparams->extract_data;
    SendNewItem(static_cast<int>(part), extract ? static_cast<int>(extract->part_count) : -1, wxString());
  }
}

bool vxDownThreadCore::AO3_RCheck() {
  // The asked URL is kept so that a refused redirect can put it back.
  const wxString kept = currenturl;
  vxCurlPageRetriever probe(params, currenturl);
  const bool moved = probe.CheckForRedirection();
  // What the header says of the page the page's own request would say
  // too: a refusal, a site (or a proxy) that gave no answer through its
  // round, a missing page and a stop are not asked again. Any other answer
  // leaves the page to its own request.
  const vxDown::FetchResult result = probe.GetFaliureReason();
  const vxDown::Verdict verdict = probe.GetTrouble().verdict;
  if (verdict == vxDown::Verdict::vxvd_REFUSED || verdict == vxDown::Verdict::vxvd_SILENT ||
      result == vxDown::vxfr_MISSING || result == vxDown::vxfr_USERSTOP) {
    fetchresult = result;
    trouble_ = probe.GetTrouble();
    return false;
  }
  // No redirect: the page is fetched at the URL it was asked for.
  if (!moved) return true;
  currenturl = probe.GetRedirect();
  wxURI uri(currenturl);
  const wxString scheme = uri.GetScheme().Lower();
  wxString host = uri.GetServer();
  // The host carries the port when the redirect names one; both sides are lowered before they are
  // compared.
  if (uri.HasPort()) host << ":" << uri.GetPort();
  const bool onsite = (scheme == "http" || scheme == "https") &&
                      host.Lower() == ficsite::HostOf(ao3con::AO3Base()).Lower();
  // The site sends works that are gone or hidden to its root, under either
  // scheme.
  const bool front = onsite && (uri.GetPath().empty() || uri.GetPath() == "/") && !uri.HasQuery();
  if (front || !onsite) {
    errortext = front ? wxString("The work is gone or hidden: it leads to the site's front page.")
                      : "The work leads off the site: " + currenturl;
    // The asked URL is put back so the failure is reported against the page that was requested.
    currenturl = kept;
    fetchresult = vxDown::vxfr_REDIRECT;
    return false;
  }
  // The adult-content flag is added once; for example, ".../works/1" gains "?view_adult=true" and
  // ".../works/1?x=1" gains "&view_adult=true".
  if (!currenturl.Contains("view_adult=true"))
    currenturl << (currenturl.Contains("?") ? "&" : "?") << "view_adult=true";
  return true;
}

bool vxDownThreadCore::ProcessPage() {
  bool ok = false;
  if (pageindex == 1) {
    vxFicExtract* made =
        indexpage ? fanfic->DoIndexPage(*pagetext) : fanfic->DoPageOne(*pagetext, currenturl);
    // extract_data is replaced only on success, so a failed page 1 leaves any earlier extract in
    // place.
    if (made) ficparams->extract_data = made;
    ok = made != nullptr;
  } else {
    ok = fanfic->AddPage(*pagetext);
  }
  errortext = ok ? wxString() : fanfic->LastPageError();
  // The log-in test runs only on AO3 pages that failed, so PageReason can quote the parser's own
  // text.
  loginpage_ = !ok && ficparams->fic_type == vxft_AO3 && AO3_LoginPage(*pagetext);
  return ok;
}

bool vxDownThreadCore::ProcessAndWrite() {
  const wxString place = "vxDownThreadCore::ProcessAndWrite";
  // Progress first counts 3 steps; once the split is known it becomes files + 2 (the split, each
  // file and the clean-up), e.g. 4 files give 6.
  SendTotalCount(3);
  SendLabels("the Fanfic Split", "Calculating");
  SendNewItem(-1, -1, wxString());
  if (!fanfic->StartResult()) {
    errortext = fanfic->GetError();
    return false;
  }
  const unsigned long files = fanfic->GetFilecount();
  TLogS(place, 3, files);
  pagecount = files + 2;
  SendTotalCount(pagecount);
  SendDone(vxDown::vxra_DONE);
  SendLabels("File", "Writing");
  for (unsigned long f = 1; f <= files; ++f) {
    SendNewItem(static_cast<int>(f), static_cast<int>(files), wxString());
    if (!fanfic->WriteFile(f)) {
      errortext = fanfic->GetError();
      // A failed write still closes and drops the output before returning.
      fanfic->FinishAfter();
      return false;
    }
    SendDone(vxDown::vxra_DONE);
  }
  SendLabels("Cleanup", "Doing");
  SendNewItem(-1, -1, wxString());
  BeforeFinish();
  fanfic->FinishAfter();
  SendDone(vxDown::vxra_DONE);
  return true;
}

bool vxDownThreadCore::HandleCore() {
  TypeSetup();
  SendStart();
  if (!GetPages()) return false;
  SendReset();
  // Notes that could not be read are reported as a tally event but do not fail the download.
  const std::vector<wxString> unread = ReportUnreadNotes(wxString());
  if (!unread.empty()) {
    vxTallyEvent tally(MakeEvent(vx_DOWNL_TALLY_EVENT));
    tally.SetCounts({vxEndCount{unread.size(), fanfic->NoteCount(), "note", "notes", "could not be read"}});
    tally.SetString1(vxUnreadNotesLine(unread) + ".");
    Post(tally);
  }
  if (!WriteOrReport()) return false;
  SendEnd();
  return true;
}

std::vector<wxString> vxDownThreadCore::ReportUnreadNotes(const wxString& fic) {
  std::vector<wxString> places = fanfic->UnreadNotes();
  if (places.empty()) return places;
  if (!fic.empty())
    for (wxString& place : places) place = fic + ", " + place;
  TLog("vxDownThreadCore::ReportUnreadNotes", 1, vxUnreadNotesLine(places));
  return places;
}

bool vxDownThreadCore::WriteOrReport() {
  if (ProcessAndWrite()) return true;
  // Any failure in splitting or writing is recorded as a generic one, whatever the fetch reported
  // before.
  fetchresult = vxDown::vxfr_OTHER;
  trouble_ = vxDown::FetchTrouble();  // the pages came; writing them failed: the write's text says why
  SendDone(vxDown::vxra_FAILED);
  return false;
}

// ---------------------------------------------------------------- leaves

wxThread::ExitCode vxDownThread::Entry() {
  threadname = "FIC DOWN";
  // This thread starts from a search result, so its first URL comes from the extract it already
  // has.
  if (ficparams->extract_data) ficparams->first_url = ficparams->extract_data->FirstUrl();
  HandleCore();
  return nullptr;
}

bool vxDownThread::GetPages() {
  pagecount = SitePageCount();
  SendTotalCount(pagecount);
  return LoopGet();
}

void vxDownThread::MakeFanficObject() {
  wxCHECK_RET(ficparams->start_extract, "a download from a result needs its extract");
  // The start extract moves into the fic object, leaving ficparams->start_extract empty, and
  // extract_data then borrows it back.
  ficparams->fanfic = std::make_unique<vxFanfic>(std::move(ficparams->start_extract));
  ficparams->extract_data = ficparams->fanfic->GetExtract();
}

wxThread::ExitCode vxDownThread2::Entry() {
  threadname = "FIC DOWN 2";
  HandleCore();
  return nullptr;
}

bool vxDownThread2::GetPages() {
  // A starting count of 2, since the number of parts is unknown until page 1 has been read.
  pagecount = 2;
  SendTotalCount(pagecount);
  return LoopGet();
}

void vxDownThread2::MakeFanficObject() {
  ficparams->fanfic = std::make_unique<vxFanfic>(ficparams->fic_type);
}

void vxDownThread2::PostPageAction() {
  // The fic's information is signalled only after page 1, the page that yields the extract.
  if (pageindex == 1) SendInfoSignal();
}

void vxDownThread2::SendInfoSignal() {
  // With no target window nothing is sent; otherwise a copy of the event, its int set to 1, is
  // queued to the target.
  if (!target) return;
  wxCommandEvent event(vx_FICDOWN_FICINFO, targetid);
  event.SetInt(1);
  wxQueueEvent(target, event.Clone());
}
