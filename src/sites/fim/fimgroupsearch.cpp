#include "sites/fim/fimgroupsearch.h"

#include <wx/textfile.h>

#include <memory>

#include "core/globalsettings.h"
#include "core/recordio.h"
#include "core/skeleton.h"
#include "filters/categories.h"
#include "net/threadevent.h"
#include "sites/fim/fimhost.h"

namespace {
constexpr unsigned long kLimitCeiling = 300000;
constexpr int kResultEventId = 6029;
const char* const kMidContext = "vxFIMGroupSearch::ReadMiddleFromFile";
}  // namespace

vxFIMGroupSearch::vxFIMGroupSearch()
    : vxSearchCore(kLimitCeiling),
      min1_(globalsettings::fimlimits[1]),
      max1_(globalsettings::fimlimits[2]),
      min2_(globalsettings::fimlimits[3]),
      max2_(globalsettings::fimlimits[4]) {}

bool vxFIMGroupSearch::SetLimits(bool first, unsigned long minimum, unsigned long maximum) {
  if (maximum < minimum || maximum > limitceiling) return false;
  if (first) {
    min1_ = minimum;
    max1_ = maximum;
  } else {
    min2_ = minimum;
    max2_ = maximum;
    nosecond_ = minimum == 0;
  }
  return true;
}

wxString vxFIMGroupSearch::GetIndexUrl(unsigned long group) const {
  return wxString::Format("%s/group/%lu/", fimsite::FIMBase(), group);
}

wxString vxFIMGroupSearch::GetHTMLHeader(unsigned k) const {
  // The default category index shows the categories' own name; any other index shows the name at
  // that index.
  const wxString rcat = k == vxCategories::DEFCAT ? categories->GetName() : categories->NameAtIndex(k);
  return "<h1 class=\"maintittle\">" + fimsite::FIM_SITENAME + " Group Search Results</h1>\n" +
         "<h2 class=\"res_categ_header\">Result Category : " + rcat + "</h2>";
}

void vxFIMGroupSearch::DispatchCategory() {
  // Without a target window no event is sent. The event carries the category header as its payload
  // and the category name as its string, and a clone is queued because wxQueueEvent takes
  // ownership of what it is given.
  if (!cat_results) return;
  vxPayloadEvent<wxString> event(vx_RESLISTBOX_NEWCAT_EVENT, kResultEventId, GetCatHeader());
  event.SetString(GetCatName());
  wxQueueEvent(cat_results, event.Clone());
}

void vxFIMGroupSearch::MakeLocalSkeleton(vxSkeletonBase* skeleton) {
  // Only single-list skeletons are accepted. The search keeps its own skeleton built from the
  // given one.
  wxASSERT_MSG(skeleton && skeleton->GetSkelType() == vxs_SINGLE, "FIM group results need a single-list skeleton");
  SetOwnSkeleton(std::make_unique<vxSkeletonSingle>(static_cast<vxSkeletonSingle*>(skeleton)));
}

bool vxFIMGroupSearch::LoadValues(vxSkeletonParser* parser, unsigned k) const {
  LoadCoreValues(parser, k);
  return true;
}

int vxFIMGroupSearch::SkeletonKind() const { return vxs_SINGLE; }

bool vxFIMGroupSearch::AddMiddleToFile(wxTextFile* file) const {
  if (!file || !file->IsOpened()) return false;
  vxOutString line;
  line << min1_ << max1_ << min2_ << max2_;
  file->AddLine(line, wxTextFileType_Unix);
  return true;
}

bool vxFIMGroupSearch::ReadMiddleFromFile(vxFileReader* reader) {
  wxASSERT(reader);
  if (!reader->ReadParseLine(4, kMidContext)) return false;
  const vxLineParse& fields = reader->lineparse;
  // All four values must parse before any is stored, so a bad line leaves the ranges unchanged.
  // The second range is not checked for order here.
  unsigned long values[4] = {0, 0, 0, 0};
  static const char* const messages[4] = {
      "The minimum group index 1 is not a number!", "The maximum group index 1 is not a number!",
      "The minimum group index 2 is not a number!", "The maximum group index 2 is not a number!"};
  for (size_t i = 0; i < 4; ++i)
    if (!fields.SIntVal(i, values[i])) return reader->BuildError(messages[i]);
  if (values[1] < values[0]) return reader->BuildError("The max index group is less than the min group index!");
  min1_ = values[0];
  max1_ = values[1];
  min2_ = values[2];
  max2_ = values[3];
  nosecond_ = min2_ == 0;
  return true;
}

void RegisterFIMGroupSearchKind() {
  // Each saved "FIMGroupSearch" is opened as a new search built with the settings' limits, and the
  // read record then replaces its ranges.
  RegisterSearchKind("FIMGroupSearch", [] { return new vxFIMGroupSearch(); });
}
