/*
 * Implements the AO3 works search. SetData binds it to one slot of a shared catalogue,
 * ApplySelection counts the fandoms picked in that slot and rewinds the walk, and ResetIndex and
 * NextIndex step through those fandoms, keeping current_ and position_ in step. The option setters
 * fill values_ (rating, orientation, warning, order), extra_tags_ and complete_, and GetIndexUrl
 * joins them with the current fandom's name into a listing URL. AddMiddleToFile writes the options
 * as one line followed by the selector's picks, and ReadMiddleFromFile reads them back in that
 * order, checking every index against its table before storing any.
 */
#include "sites/ao3/ao3search.h"

#include <wx/textfile.h>

#include "core/htmlparse.h"
#include "core/recordio.h"
#include "core/skeleton.h"
#include "core/tracelog.h"
#include "filters/categories.h"
#include "net/threadevent.h"
#include "sites/ao3/ao3category.h"
#include "sites/ao3/ao3con.h"
#include "sites/catalog/genholder.h"
#include "sites/catalog/genpickdata.h"

namespace {
constexpr unsigned long kPerKind = 100000;
constexpr int kResultEventId = 6029;
const char* const kMidContext = "vxAO3Search::ReadMiddleFromFile";
}  // namespace

// Not valid until SetData binds a catalogue slot.
vxAO3Search::vxAO3Search() : vxSearchCore(kPerKind) { validdata = false; }
vxAO3Search::~vxAO3Search() = default;

bool vxAO3Search::SetData(const vxGen_CatHolderPtr& holder, unsigned long index) {
  wxCHECK_MSG(holder && index < GENCAT_SLOTS, false, "an AO3 search needs a catalogue and a slot below 32");
  const wxString place = "vxAO3Search::SetData";
  vxXLogMessage(place, 1);
  vxXLogMessageU(place, 2, holder->SCount());
  slot_ = index;
  holder_ = holder;
  // An existing selector is kept when the search is rebound; one is made only the first time.
  if (!selector_) selector_ = std::make_unique<vxGenCat_PickData>();
  // Rebinding starts the walk over: no picks are counted until ApplySelection runs, and no fandom
  // is current.
  picked_ = 0;
  position_ = -1;
  current_ = nullptr;
  validdata = true;
  return true;
}

void vxAO3Search::ApplySelection() {
  wxCHECK_RET(IsValid() && holder_ && selector_, "ApplySelection needs a bound search");
  const wxString place = "vxAO3Search::ApplySelection";
  vxXLogMessage(place, 1);
  vxXLogMessageU(place, 2, slot_);
  // The holder marks the selector's picks in this slot and returns how many there are; LastCat and
  // GetNumCats compare against this count.
  picked_ = static_cast<long>(holder_->ApplyCatPicker(*selector_, static_cast<unsigned>(slot_)));
  holder_->ResetIndex(static_cast<unsigned>(slot_));
  vxXLogMessage(place, 4);
  // Rewinds the walk: position_ -1 stands before the first fandom, so the first successful
  // NextIndex brings it to 0.
  current_ = nullptr;
  position_ = -1;
}

void vxAO3Search::ResetIndex() {
  if (holder_) holder_->ResetIndex(static_cast<unsigned>(slot_));
  current_ = nullptr;
  position_ = -1;
}

// position_ counts fandoms reached from 0, so LastCat holds when position_ + 1 equals picked_.
// With 3 picks, the third success leaves position_ at 2, and LastCat is true.
bool vxAO3Search::NextIndex() {
  wxCHECK_MSG(holder_, false, "NextIndex needs a bound search");
  if (holder_->NextIndex(static_cast<unsigned>(slot_))) {
    // dynamic_cast yields null for a category that is not an AO3 one, and that ends the walk just
    // as the end of the slot does.
    current_ = dynamic_cast<const vxAO3_Category*>(holder_->CatAtIndex(static_cast<unsigned>(slot_)));
    if (current_) {
      ++position_;
      return true;
    }
  }
  current_ = nullptr;
  // -2 marks the walk as ended, as distinct from -1, which means not yet started.
  position_ = -2;
  return false;
}

void vxAO3Search::SetSearchOptions(unsigned rating, unsigned orientation, unsigned warning,
                                   const wxString& extra_tags, bool complete) {
  // GetIndexUrl and MakeUrlPart look these indexes up in ao3con's tables; when any index is out of
  // range, nothing is changed.
  wxCHECK_RET(rating < ao3con::rat_count && orientation < ao3con::soc_count && warning < ao3con::warn_count,
              "AO3 option index out of its table");
  values_[0] = rating;
  values_[1] = orientation;
  values_[2] = warning;
  extra_tags_ = extra_tags;
  complete_ = complete;
}

void vxAO3Search::SetOrder(unsigned order) {
  wxCHECK_RET(order < ao3con::order_count, "AO3 order index out of its table");
  values_[3] = order;
}

unsigned vxAO3Search::GetSearchValue(unsigned q) const {
  // An out-of-range q returns 0 after the check message.
  wxCHECK_MSG(q < 4, 0, "AO3 option query index out of range");
  return values_[q];
}

wxString vxAO3Search::GetCatName() const { return current_ ? current_->GetName() : wxString(); }

// Builds the URL from the fixed start, a page parameter only past page 1 (page 2 adds "&page=2"),
// the sort column named by the order index, the rating, orientation, warning, extra tags and
// complete part, and the current fandom's site name encoded as tag_id.
wxString vxAO3Search::GetIndexUrl(unsigned long page) const {
  if (!current_) return wxString();
  wxASSERT_MSG(page >= 1, "listing pages count from 1");
  wxString url = ao3con::url_start();
  if (page > 1) url << "&page=" << page;
  url << "&work_search[sort_column]=" << ao3con::order_ids[values_[3]];
  url << ao3con::MakeUrlPart(values_[0], values_[1], values_[2], extra_tags_, complete_);
  url << "&tag_id=" << ao3con::AO3Encode(current_->GetName());
  vxXLogMessage("vxAO3Search::GetIndexUrl", 1, url);
  return url;
}

wxString vxAO3Search::GetCatHeader() const {
  // Both links use page 1's URL; the fandom name is escaped, and the URL is shown as it is.
  const wxString first = GetIndexUrl(1);
  // Fandom names are plain text.
  return "<font size=+2><b>Category : <a href=\"" + first + "\">" + htmlparse::EscapeText(GetCatName()) +
         "</a></b></font><br>\n<font color=\"green\">" + first + "</font><br>\n";
}

wxString vxAO3Search::GetHTMLHeader(unsigned k) const {
  // vxCategories::DEFCAT selects the collection's own name; any other k names one of its
  // categories by index.
  const wxString rcat = k == vxCategories::DEFCAT ? categories->GetName() : categories->NameAtIndex(k);
  return "<h1 class=\"maintittle\">Category: <a href=\"" + GetIndexUrl(1) + "\">" +
         htmlparse::EscapeText(GetCatName()) + "</a></h1>\n<h2 class=\"res_categ_header\">Result Category : " + rcat +
         "</h2>";
}

void vxAO3Search::DispatchCategory() {
  // With no results window bound, nothing is sent.
  if (!cat_results) return;
  // The header travels as the payload and the plain fandom name as the event's string;
  // wxQueueEvent takes ownership of the clone.
  vxPayloadEvent<wxString> event(vx_RESLISTBOX_NEWCAT_EVENT, kResultEventId, GetCatHeader());
  event.SetString(GetCatName());
  wxQueueEvent(cat_results, event.Clone());
}

void vxAO3Search::MakeLocalSkeleton(vxSkeletonBase* skeleton) {
  wxASSERT_MSG(skeleton && skeleton->GetSkelType() == vxs_MULTIPLE, "AO3 results need a multiple skeleton");
  // The results use their own skeleton built from the given one; the cast relies on the multiple
  // kind that the assertion checks.
  SetOwnSkeleton(std::make_unique<vxSkeletonMultiple>(static_cast<vxSkeletonMultiple*>(skeleton)));
}

bool vxAO3Search::LoadValues(vxSkeletonParser* parser, unsigned k) const {
  // This search adds no values of its own beyond the core ones, and loading never fails here.
  LoadCoreValues(parser, k);
  return true;
}

int vxAO3Search::SkeletonKind() const { return vxs_MULTIPLE; }

bool vxAO3Search::AddMiddleToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  wxCHECK_MSG(selector_, false, "an AO3 search is saved with its picks");
  vxOutString line;
  // Six fields in the order ReadMiddleFromFile expects: rating, orientation, warning, extra tags,
  // complete flag, order.
  line << values_[0] << values_[1] << values_[2] << extra_tags_ << complete_ << values_[3];
  file->AddLine(line, wxTextFileType_Unix);
  return selector_->AddToFile(file);
}

bool vxAO3Search::ReadMiddleFromFile(vxFileReader* reader) {
  wxASSERT(reader);
  const vxLineParse& fields = reader->lineparse;
  // Asks for the six-field options line.
  if (!reader->ReadParseLine(6, kMidContext)) return false;
  unsigned long value = 0;
  wxString message;
  unsigned read[4] = {0, 0, 0, 0};
  struct Bound {
    size_t field;
    unsigned long count;
    const char* label;
  };
  // In field order; the extra tags (3) and the complete flag (4) come
  // between the warning and the order.
  const Bound bounds[4] = {{0, ao3con::rat_count, "The rating value "},
                           {1, ao3con::soc_count, "The sexual orientation value "},
                           {2, ao3con::warn_count, "The warning value "},
                           {5, ao3con::order_count, "The ordervalue "}};
  bool complete = false;
  // Every value is checked before any is stored, so a bad line leaves the current options
  // untouched. The complete flag (field 4) is checked on the fourth pass, just before the order.
  for (unsigned q = 0; q < 4; ++q) {
    if (q == 3 && !fields.BoolVal(4, complete)) return reader->BuildError("The complete flag is not boolean!");
    if (!fields.SBoundVal(bounds[q].field, bounds[q].count, value, message))
      return reader->BuildError(bounds[q].label + message);
    read[q] = static_cast<unsigned>(value);
  }
  const wxString tags = fields.UnEscStr(3);
  // The options are replaced only after every check has passed.
  for (unsigned q = 0; q < 4; ++q) values_[q] = read[q];
  extra_tags_ = tags;
  complete_ = complete;
  if (!selector_) selector_ = std::make_unique<vxGenCat_PickData>();
  // The picks follow the options line; a selector is made here if the search has none yet.
  return selector_->GetFromFile(reader);
}

void RegisterAO3SearchKind() {
  // Each saved "AO3Search" opens as a new, unbound search.
  RegisterSearchKind("AO3Search", [] { return new vxAO3Search(); });
}
