/*
 * Shared behaviour of every filter: the one-line middle of its record, the rule that an empty
 * filter passes without its own test, a comparison of type ids and the copying of the fields every
 * filter holds.
 */
#include "filters/basefilter.h"

#include <wx/textfile.h>

#include "core/recordio.h"

const wxString EXP_FIL_TAG = "ExprFilter";
const wxString defexprname = "Default Expression Filter";

vxBaseFilter::vxBaseFilter() { SetName("FilterBase Default Name"); }

bool vxBaseFilter::AddMiddleToFile(wxTextFile* file) const {
  if (file == nullptr || !file->IsOpened()) return false;
  vxOutString line;
  line << static_cast<unsigned long>(ExtraLines());
  file->AddLine(line);
  return true;
}

bool vxBaseFilter::ReadMiddleFromFile(vxFileReader* reader) {
  return reader->SkipLine("vxBaseFilter::ReadMiddleFromFile");
}

int vxBaseFilter::GetFilType() const { return 0; }

bool vxBaseFilter::Match(const vxBasePD* item) const {
  wxASSERT_MSG(item != nullptr, "a filter matches an item");
  // IsEmpty is asked first, so CoreMatch never runs on an empty filter, and such a filter passes
  // every item.
  return IsEmpty() || CoreMatch(item);
}

bool vxBaseFilter::MatchTypeid(const wxString& typeId) const { return GetTypeID() == typeId; }

void vxBaseFilter::CopyOver(vxBaseFilter* target) const {
  wxASSERT(target != nullptr);
  target->SetName(GetName() + ", copy");
  target->SetDescription(GetDescription());
  target->id = id;
  target->validdata = validdata;
}
