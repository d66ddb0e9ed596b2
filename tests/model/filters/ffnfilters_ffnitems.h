#pragma once
// FFN stories for the filter tests, parsed from listing entries written
// the way the site writes them.
#include <wx/string.h>

#include <ctime>
#include <memory>

class vxFFNItem;
class vxFFNSCategory;

namespace vxtest {

struct FFNStorySpec {
  unsigned long id;
  const char* title;
  const char* author;
  const char* rating;    // "K", "K+", "T" or "M"
  const char* language;
  const char* genres;    // "" for none
  unsigned long words;
  unsigned long favs;    // 0: no "Favs:" part
  time_t updated;        // 0: never updated
  time_t published;
  const char* characters;  // "" for none
  bool complete;
};

// A category of a section page ("anime"), as the catalogue holds it.
std::unique_ptr<vxFFNSCategory> FFNCategory(const wxString& name, const wxString& link);
// A parsed story; a failed parse fails the calling test.
std::unique_ptr<vxFFNItem> FFNStory(const FFNStorySpec& spec, vxFFNSCategory* category);

}  // namespace vxtest
