#pragma once
// Record helpers for the filter tests: write a filter to a file and read
// it back through MakeFilter, as a filter map does.
#include <wx/string.h>

#include <memory>
#include <string>

class vxBaseFilter;

namespace vxtest {

// Reads one filter record from `path`; null with the reader's error text.
std::unique_ptr<vxBaseFilter> ReadFilter(const wxString& path, wxString& error);
// Writes, reads back and checks that a second write gives the same bytes;
// null (with a reason) when any step fails.
std::unique_ptr<vxBaseFilter> RoundTripFilter(const vxBaseFilter& filter, wxString& error);

}  // namespace vxtest
