/*
 * Reads a filter record back the way a filter map does and checks that writing is stable.
 * ReadFilter opens the file, takes the record type, gets an empty filter of that type from
 * MakeFilter and fills it from the reader, turning each failure into an error text and a null
 * result. RoundTripFilter writes the filter, reads it back, writes the copy again and compares the
 * two files byte for byte.
 */
#include "ffnfilters_support.h"

#include "core/recordio.h"
#include "core/utils.h"
#include "filters/basefilter.h"
#include "filters/makefilter.h"
#include "support/recordfile.h"
#include "support/tempdir.h"

namespace vxtest {

std::unique_ptr<vxBaseFilter> ReadFilter(const wxString& path, wxString& error) {
  vxFileReader reader(path);
  if (!reader.OpenFile()) {
    error = "cannot open " + path;
    return nullptr;
  }
  wxString type;
  if (!reader.GetType(type, "test")) {
    error = reader.errortext;
    return nullptr;
  }
  std::unique_ptr<vxBaseFilter> filter(MakeFilter(type, "read"));
  if (!filter) {
    error = "unknown type " + type;
    return nullptr;
  }
  if (!filter->GetFromFile(&reader)) {
    error = reader.errortext;
    return nullptr;
  }
  return filter;
}

std::unique_ptr<vxBaseFilter> RoundTripFilter(const vxBaseFilter& filter, wxString& error) {
  if (!WriteRecord(filter, "filter.rec")) {
    error = "write failed";
    return nullptr;
  }
  std::unique_ptr<vxBaseFilter> back = ReadFilter("filter.rec", error);
  if (!back) return nullptr;
  // Equal bytes show that the second write depends only on what the read restored.
  if (!WriteRecord(*back, "again.rec") ||
      ReadFileBytes("again.rec") != ReadFileBytes("filter.rec")) {
    error = "second write differs";
    return nullptr;
  }
  return back;
}

}  // namespace vxtest
