/*
 * Holds the FFN site's name and host, builds the site base once, and derives author and story
 * addresses from it. It also builds the default filter names that include the site's name.
 */
#include "sites/ffn/ffnhost.h"

#include <wx/uri.h>

#include "core/sitebase.h"
#include "core/utils.h"

namespace ffnsite {

const wxString FFN_SITENAME = "FanFiction.Net";
const wxString FFN_HOST = "www.fanfiction.net";

const wxString& FFNBase() {
  static const wxString base = vxReadSiteBase("VORLIX_FFN_BASE", "https://" + FFN_HOST);
  return base;
}

wxString FFNAuthorUrl(unsigned long author_id) {
  wxString url = FFNBase();
  AppendULong(url << L"/u/", author_id) << L"/";
  return url;
}

unsigned long StoryIdOf(const wxString& url) {
  const wxString path = wxURI(url).GetPath();
  unsigned long id = 0;
  if (!path.StartsWith("/s/") || !Str2ULong(path.Mid(3).BeforeFirst('/'), id, false)) return 0;
  return id;
}

}  // namespace ffnsite

// Made from the site's name in the same file, so they are set after it.
const wxString DEF_genretag_name = "Default " + ffnsite::FFN_SITENAME + " Genres Filter";
const wxString DEF_ffnauthor_name = "Default " + ffnsite::FFN_SITENAME + " Author Filter";
const wxString DEF_ffnchars_name = "Default " + ffnsite::FFN_SITENAME + " Characters Filter";
const wxString DEF_ffnwc_name = "Default " + ffnsite::FFN_SITENAME + " Word Count Filter";
const wxString DEF_ffncom_name = "Default " + ffnsite::FFN_SITENAME + " Completed Filter";
const wxString DEF_ffnlang_name = "Default " + ffnsite::FFN_SITENAME + " Language Filter";
const wxString DEF_ffnfavs_name = "Default " + ffnsite::FFN_SITENAME + " Favs Count Filter";
