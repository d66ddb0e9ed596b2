/*
 * Sets up and tears down the program-wide AO3 fandom catalogue, and gives the download thread its
 * AO3 page handling. Initialize registers the AO3 section type, builds one name and URL pair per
 * media page, then creates the manager and reads its file. Closing writes the file and drops both
 * shared objects. During a download, the thread's page check rejects media pages that lack the
 * footer heading. ProcessPage parses each fetched page into a section and hands it to the holder.
 */
#include "sites/ao3/ao3catdata.h"

#include "sites/ao3/ao3category.h"
#include "sites/ao3/ao3con.h"

namespace ao3_catdata {

const wxString aname = "ao3mmcat.dat";
const wxString holder_name = "Archive Of Our Own category data";

const wxString media_names[media_count] = {
    "Anime & Manga",   "Books & Literature", "Cartoons & Comics & Graphic Novels", "Celebrities & Real People",
    "Movies",          "Music & Bands",      "Other Media",                        "Theater",
    "TV Shows",        "Video Games",        "Uncategorized Fandoms"};

// These paths already carry "*a*" in place of "&", the same substitution ao3con::AO3Encode makes,
// so each can be appended to the site base as is.
const wxString media_paths[media_count] = {
    "/media/Anime%20*a*%20Manga/fandoms",
    "/media/Books%20*a*%20Literature/fandoms",
    "/media/Cartoons%20*a*%20Comics%20*a*%20Graphic%20Novels/fandoms",
    "/media/Celebrities%20*a*%20Real%20People/fandoms",
    "/media/Movies/fandoms",
    "/media/Music%20*a*%20Bands/fandoms",
    "/media/Other%20Media/fandoms",
    "/media/Theater/fandoms",
    "/media/TV%20Shows/fandoms",
    "/media/Video%20Games/fandoms",
    "/media/Uncategorized%20Fandoms/fandoms"};

std::shared_ptr<vxGenCatManager> ao3_catmanager;
std::shared_ptr<vxGenSecData> ao3_nameslinks;

void RegisterSectionTypes() {
  RegisterSectionType(AO3_STYPES, [] { return std::make_unique<vxAO3Section>(); });
}

// Registration comes before the manager is created and reads its file. Both shared objects are set
// even when the read fails; the result only reports whether the file was read.
bool Initialize() {
  RegisterSectionTypes();
  wxString urls[media_count];
  for (unsigned k = 0; k < media_count; ++k) urls[k] = ao3con::AO3Base() + media_paths[k];
  ao3_nameslinks = std::make_shared<vxGenSecData>();
  ao3_nameslinks->AddStrings(media_count, media_names, urls, AO3_STYPES);
  ao3_catmanager = std::make_shared<vxGenCatManager>(aname, holder_name);
  return ao3_catmanager->FromFile();
}

void Closing() {
  if (ao3_catmanager) ao3_catmanager->ToFile();  // only after an accepted download
  // Only these references are dropped; any window still holding a copy keeps the object alive
  // until it lets go.
  ao3_nameslinks.reset();
  ao3_catmanager.reset();
}

}  // namespace ao3_catdata

void vxAO3CatThread::AssignCheckPage(const wxString& type_id) {
  TAssertLog(type_id == AO3_STYPES, "vxAO3CatThread::AssignCheckPage", "unknown section type " + type_id);
  // With no parameters there is nothing to set.
  if (params == nullptr) return;
  // A page that fails this check is treated as incomplete.
  params->badcheck = AO3CatPageCheck;
  params->sitename = ao3con::AO3_SITENAME;
}

bool vxAO3CatThread::ProcessPage() {
  const wxString fn = "vxAO3CatThread::ProcessPage";
  TLog(fn, 1);
  TAssertLog(curr_type == AO3_STYPES, fn, "unknown section type " + curr_type);
  TLog(fn, 2);
  // The section takes the name of the page being processed; its fandoms are parsed from the
  // fetched page text.
  std::unique_ptr<vxGenSection> section = std::make_unique<vxAO3Section>(curr_name);
  const bool ok = section->ParsePage(*pagetext);
  TLogB(fn, 3, ok);
  if (!ok) {
    // On a parse failure the section's own error becomes the thread's error text and nothing is
    // added.
    errortext = section->GetErr();
    return false;
  }
  // A section without fandoms, or one named like a held section, is dropped.
  holder->AddSection(section);
  return true;
}
