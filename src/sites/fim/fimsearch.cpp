/*
 * Holds one FIM story search's settings, builds its listing URLs and saves them as the middle
 * section of a results file. The genre and character tag listings are created from the fimcon
 * tables on first request, and the URL takes tags only from listings that exist. AddMiddleToFile
 * writes four lines, and ReadMiddleFromFile reads them back in the same order, checking each
 * line's fields before assigning them. Shorter second lines get defaults for the fields they lack.
 * RegisterFIMSearchKind registers a factory under the "FIMSearch" type name.
 */
#include "sites/fim/fimsearch.h"

#include <wx/textfile.h>

#include <memory>

#include "core/recordio.h"
#include "core/skeleton.h"
#include "core/utils.h"
#include "filters/categories.h"
#include "net/threadevent.h"
#include "sites/fim/fimcon.h"
#include "sites/fim/fimfilters.h"
#include "sites/fim/fimhost.h"

namespace {
constexpr unsigned long kLimitCeiling = 20000;
constexpr int kResultEventId = 6029;
const char* const kMidContext = "vxFIMSearch::ReadMiddleFromFile";

// Checked gives 1 (required) and undetermined gives 2 (excluded, written with "-" in the URL). Any
// other state gives 0, and no tag is added.
unsigned ChoiceOf(wxCheckBoxState state) {
  switch (state) {
    case wxCHK_CHECKED:
      return 1;
    case wxCHK_UNDETERMINED:
      return 2;
    default:
      return 0;
  }
}

// "&tags%5B%5D=" + ("-" when excluded) + the tag; nothing for an ignored tag.
void AddTag(wxString& url, vxTAG_STATUS status, const wxString& tag) {
  // A status that is neither required nor excluded, such as none or alternate, adds nothing.
  if (status == vxts_REQUIRED) url << "&tags%5B%5D=" << tag;
  if (status == vxts_EXCLUDED) url << "&tags%5B%5D=-" << tag;
}

// A label missing from the listing counts as none.
vxTAG_STATUS StatusOf(const vxTagListing& listing, const wxString& label) {
  const auto found = listing.find(label);
  return found == listing.end() ? vxts_NONE : found->second;
}

// The URL knows required and excluded tags only: a listing that holds an
// alternate tag is refused when it is read.
bool HasAlternate(const vxTagListing& listing) {
  for (const auto& entry : listing)
    if (entry.second == vxts_ALTERNATE) return true;
  return false;
}

wxString ListingText(const std::unique_ptr<vxTagListing>& listing) {
  // "NULL" marks a missing listing in the file, and ReadMiddleFromFile reads that text back as no
  // listing.
  return listing ? listing->ToString() : wxString("NULL");
}
}  // namespace

vxFIMSearch::vxFIMSearch() : vxSearchCore(kLimitCeiling) {}
vxFIMSearch::~vxFIMSearch() = default;

void vxFIMSearch::SetSString(const wxString& phrase) {
  phrase_ = phrase;
  // The raw phrase is what gets saved, and the encoded form is what the URL uses.
  encoded_ = QueryEncode(phrase, false);
}

bool vxFIMSearch::SetWordcount(unsigned long minimum, unsigned long maximum) {
  // A maximum of 0 means no upper bound. So (5000, 0) is accepted and (5000, 5000) is refused. On
  // refusal both old values stay.
  if (maximum != 0 && minimum >= maximum) return false;
  minwc_ = minimum;
  maxwc_ = maximum;
  return true;
}

bool vxFIMSearch::SetMinor(unsigned long order, wchar_t rating) {
  // The order must be a row of the order table and the rating one of fimcon::ratchars. Otherwise
  // neither field changes.
  if (order >= fimcon::ordercount || fimcon::ratchars.Find(rating) == wxNOT_FOUND) return false;
  order_ = order;
  rating_ = rating;
  return true;
}

void vxFIMSearch::SetSexGore(wxCheckBoxState sex, wxCheckBoxState gore) {
  sex_ = ChoiceOf(sex);
  gore_ = ChoiceOf(gore);
}

vxTagListing* vxFIMSearch::GetGenres() {
  // The listing is built from the table on first call and then reused.
  if (!genres_) {
    genres_ = std::make_unique<vxTagListing>();
    genres_->FromArray(fimcon::genrelist2, fimcon::genrecount);
  }
  return genres_.get();
}

vxTagListing* vxFIMSearch::GetCharacters() {
  if (!characters_) {
    characters_ = std::make_unique<vxTagListing>();
    characters_->FromArray(fimcon::charnames, fimcon::charcount);
  }
  return characters_.get();
}

// Genre status is looked up by the genrelist2 label, but the tag sent uses genrelist1. For
// example, a required genre gives "&tags%5B%5D=g%3A" plus its genrelist1 name. Characters are sent
// by id.
wxString vxFIMSearch::GetUrl(unsigned long page, bool compact) const {
  wxASSERT_MSG(page >= 1, "listing pages count from 1");
  wxString url = fimsite::FIMBase() + "/stories?";
  if (!encoded_.empty()) url << "&q=" << encoded_;
  url << "&view_mode=" << (compact ? "2" : "0");
  if (genres_) {
    for (unsigned i = 0; i < fimcon::genrecount; ++i)
      AddTag(url, StatusOf(*genres_, fimcon::genrelist2[i]), "g%3A" + fimcon::genrelist1[i]);
  }
  if (characters_) {
    for (unsigned i = 0; i < fimcon::charcount; ++i)
      AddTag(url, StatusOf(*characters_, fimcon::charnames[i]), wxString::Format("c%%3A%lu", fimcon::charid[i]));
  }
  // Rating 'A' sends no rating tag.
  if (rating_ != 'A') url << "&tags%5B%5D=r%3A" << fimcon::RatSearchLookup(rating_);
  if (sex_ != 0) url << "&tags%5B%5D=" << (sex_ == 2 ? "-" : "") << "t%3Asex";
  if (gore_ != 0) url << "&tags%5B%5D=" << (gore_ == 2 ? "-" : "") << "t%3Agore";
  // An out-of-range order falls back to row 0.
  url << "&order=" << fimcon::ordername[order_ < fimcon::ordercount ? order_ : 0];
  if (completed_) url << "&status=completed";
  if (minwc_ != 0) url << "&minimum_words=" << minwc_;
  if (maxwc_ != 0) url << "&maximum_words=" << maxwc_;
  // Page 1 is the bare URL without a page parameter.
  if (page != 1) url << "&page=" << page;
  return url;
}

void vxFIMSearch::DispatchCategory() {
  // With no results window set, no event is sent.
  if (!cat_results) return;
  // The FIM header is empty.
  vxPayloadEvent<wxString> event(vx_RESLISTBOX_NEWCAT_EVENT, kResultEventId, wxString());
  event.SetString(GetCatName());
  // A clone of the event is queued, so the local one can go out of scope.
  wxQueueEvent(cat_results, event.Clone());
}

void vxFIMSearch::MakeLocalSkeleton(vxSkeletonBase* skeleton) {
  wxASSERT_MSG(skeleton && skeleton->GetSkelType() == vxs_SINGLE, "FIM results need a single-list skeleton");
  // The search keeps its own copy built from the given single-list skeleton.
  SetOwnSkeleton(std::make_unique<vxSkeletonSingle>(static_cast<vxSkeletonSingle*>(skeleton)));
}

bool vxFIMSearch::LoadValues(vxSkeletonParser* parser, unsigned k) const {
  LoadCoreValues(parser, k);
  return true;
}

wxString vxFIMSearch::GetHTMLHeader(unsigned k) const {
  // The default category uses the categories' own name, and any other index uses the name at that
  // index.
  const wxString rcat = k == vxCategories::DEFCAT ? categories->GetName() : categories->NameAtIndex(k);
  return "<h1 class=\"maintittle\">" + fimsite::FIM_SITENAME + " Search Results</h1>\n" +
         "<h2 class=\"res_categ_header\">Result Category : " + rcat + "</h2>";
}

int vxFIMSearch::SkeletonKind() const { return vxs_SINGLE; }

bool vxFIMSearch::AddMiddleToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  // Line one holds completed, rating, order and phrase. Line two holds min and max words, mature,
  // sex and gore. The genre and character listings follow, one line each.
  line << completed_ << wxString(rating_) << order_ << phrase_;
  file->AddLine(line, wxTextFileType_Unix);
  line.Clear();
  line << minwc_ << maxwc_ << mature_ << sex_ << gore_;
  file->AddLine(line, wxTextFileType_Unix);
  file->AddLine(EscapeNL(ListingText(genres_), IO_DELIMS), wxTextFileType_Unix);
  file->AddLine(EscapeNL(ListingText(characters_), IO_DELIMS), wxTextFileType_Unix);
  return true;
}

bool vxFIMSearch::ReadMiddleFromFile(vxFileReader* reader) {
  wxASSERT(reader);
  const vxLineParse& fields = reader->lineparse;
  // Line one must have exactly four fields.
  if (!reader->ReadParseLine(4, kMidContext)) return false;
  bool completed = false;
  if (!fields.BoolVal(0, completed)) return reader->BuildError("The Completed Flag is malformed!");
  const wxString rating = fields.UnEscStr(1);
  if (rating.empty()) return reader->BuildError("The Rating Field is blank!");
  // Only the first character of the field is checked and kept as the rating.
  if (fimcon::ratchars.Find(rating[0]) == wxNOT_FOUND) return reader->BuildError("The Rating Field is invalid!");
  unsigned long order = 0;
  // Only the order table's rows are orders.
  if (!fields.SIntVal(2, order) || order >= fimcon::ordercount)
    return reader->BuildError("The Order Field is malformed!");
  // Line one's values are set only after all four fields check out. A failure on a later line
  // still leaves them set.
  completed_ = completed;
  rating_ = rating[0];
  order_ = order;
  SetSString(fields.UnEscStr(3));

  // Line two may hold 2 to 5 fields. A missing mature flag defaults to true, and sex and gore stay
  // 0 unless all 5 fields are present.
  if (!reader->ReadParseLine(2, 5, kMidContext)) return false;
  unsigned long minimum = 0, maximum = 0;
  if (!fields.SIntVal(0, minimum)) return reader->BuildError("The minimum word count is not a number!");
  if (!fields.SIntVal(1, maximum)) return reader->BuildError("The maximum word count is not a number!");
  // Unlike SetWordcount, an equal minimum and maximum is accepted here.
  if (maximum != 0 && maximum < minimum) return reader->BuildError("The max wordcount is less than the min wordcount!");
  minwc_ = minimum;
  maxwc_ = maximum;
  mature_ = true;
  if (fields.Num() >= 3 && !fields.BoolVal(2, mature_))
    return reader->BuildError("The third (viewmature) item is not boolean!");
  sex_ = gore_ = 0;
  if (fields.Num() == 5) {
    unsigned long value = 0;
    wxString message;
    // Each of sex and gore is read with a bound of 3.
    if (!fields.SBoundVal(3, 3, value, message)) return reader->BuildError("The sex value is wrong : " + message);
    sex_ = static_cast<unsigned>(value);
    if (!fields.SBoundVal(4, 3, value, message)) return reader->BuildError("The gorevalue is wrong : " + message);
    gore_ = static_cast<unsigned>(value);
  }

  wxString text;
  // Each listing is cleared before its line is read, so a failed read leaves that listing absent.
  genres_.reset();
  if (!reader->ReadUnEsc(text, kMidContext)) return false;
  if (text != "NULL") {
    auto listing = std::make_unique<vxTagListing>();
    if (!listing->FromString(text) || HasAlternate(*listing))
      return reader->BuildError("The Genres listing is wrong!");
    genres_ = std::move(listing);
  }
  characters_.reset();
  if (!reader->ReadUnEsc(text, kMidContext)) return false;
  if (text != "NULL") {
    vxTagListing listing;
    if (!listing.FromString(text) || HasAlternate(listing))
      return reader->BuildError("The Characters listing is wrong!");
    // Stored names the site has renamed since are read under their new name.
    vxFIMCharacterFilter renamer;
    renamer.SetTags(&listing);
    // characters_ takes ownership of the pointer GetTagsCopy returns.
    characters_.reset(renamer.GetTagsCopy());
  }
  return true;
}

void RegisterFIMSearchKind() {
  // The factory returns a new search with default settings for the file reader to fill.
  RegisterSearchKind("FIMSearch", [] { return new vxFIMSearch(); });
}
