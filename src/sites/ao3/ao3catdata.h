#pragma once
// The AO3 fandom catalogue of the running program: its manager (file
// "ao3mmcat.dat"), the list of the 11 media pages a download fetches, and
// the download thread that parses them.
#include <wx/string.h>

#include <memory>

#include "sites/catalog/gencatmanager.h"
#include "sites/catalog/gencatthread.h"

namespace ao3_catdata {

extern const wxString aname;        // "ao3mmcat.dat"
extern const wxString holder_name;  // "Archive Of Our Own category data"
constexpr unsigned media_count = 11;
extern const wxString media_names[media_count];
extern const wxString media_paths[media_count];

// Shared: a download window keeps what it uses alive past Quit.
extern std::shared_ptr<vxGenCatManager> ao3_catmanager;
extern std::shared_ptr<vxGenSecData> ao3_nameslinks;

// Makes the section factory know AO3 media sections (Initialize does it).
void RegisterSectionTypes();
// Start-up: the media list, the manager, and the file read (the result).
bool Initialize();
// Quit: writes the file when a download was accepted, then frees both.
void Closing();

}  // namespace ao3_catdata

class vxAO3CatThread : public vxGenCatThread {
 public:
  bool ProcessPage() override;
  void AssignCheckPage(const wxString& type_id) override;
};
