/*
 * Holds the host and link prefixes that the Google URLs are built from; the base is read once, on
 * its first call.
 */
#include "sites/google/googlehost.h"

#include "core/sitebase.h"

namespace googlesite {

const wxString GOOGLE_HOST = "www.google.com";
const wxString GOOGLE_BOOKS_START = "http://books.google.com/books";
const wxString GOOGLE_CACHE_START = "http://webcache.";

const wxString& GoogleBase() {
  static const wxString base = vxReadSiteBase("VORLIX_GOOGLE_BASE", "http://" + GOOGLE_HOST);
  return base;
}

}  // namespace googlesite
