#pragma once
// Catalogue entries and listing entries for the FFN story record tests.
#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class vxFFNSCategory;

namespace ffnitemtest {

// A category of a section page, with the catalogue's story count.
std::unique_ptr<vxFFNSCategory> Category(const std::string& name, const std::string& link, const std::string& count);
// The crossover pair "Naruto and Bleach Crossovers" (parts "Naruto", "Bleach").
std::unique_ptr<vxFFNSCategory> CrossCategory(const std::string& count);
// The entries of a listing page, cut as the page parser cuts them.
std::vector<wxString> Entries(const wxString& page);

}  // namespace ffnitemtest
