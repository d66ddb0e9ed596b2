#pragma once
// Where the search engine is reached. Result URLs, the books and cache
// links it writes into its pages, and the query URLs are built from these.
#include <wx/string.h>

namespace googlesite {

extern const wxString GOOGLE_HOST;
// "http://" + GOOGLE_HOST, or the value of VORLIX_GOOGLE_BASE; read once.
// No "/" at the end.
const wxString& GoogleBase();
// How book results link: "http://" + the books host + "/books".
extern const wxString GOOGLE_BOOKS_START;
// How cached-page links start: "http://" + the first label of the cache
// host, with its dot.
extern const wxString GOOGLE_CACHE_START;

}  // namespace googlesite
