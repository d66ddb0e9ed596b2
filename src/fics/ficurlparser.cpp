/*
 * Splits a typed address on '/', strips an optional scheme or leading slashes, and matches the
 * host against each site's host tag to choose a handler. Each handler checks the path pieces
 * against that site's story pattern and writes the scheme and host through StartUrl. It then
 * appends a canonical story path and may keep one piece of the address as the file-name base.
 * ParseURL resets every field first, so one parser can be reused for several addresses.
 */
#include "fics/ficurlparser.h"

#include "core/utils.h"
#include "fics/fichosts.h"
#include "sites/ao3/ao3con.h"
#include "sites/ffn/ffnhost.h"
#include "sites/fim/fimhost.h"

namespace {
// True when the text converts to an unsigned long; the converted value itself is dropped.
bool IsNumber(const wxString& text) {
  unsigned long value = 0;
  return Str2ULong(text, value, false);
}
}  // namespace

wxString vxFicURLParser::FFN_TAG() { return ficsite::HostOf(ffnsite::FFNBase()); }
wxString vxFicURLParser::FIM_TAG() { return ficsite::HostOf(fimsite::FIMBase()); }
wxString vxFicURLParser::AO3_TAG() { return ficsite::HostOf(ao3con::AO3Base()); }
wxString vxFicURLParser::MMO_TAG() { return ficsite::HostOf(ficsite::MMOBase()); }
wxString vxFicURLParser::HPF_TAG() { return ficsite::HostOf(ficsite::HPFBase()); }

// Every field is set afresh: what one address left never decides the next.
bool vxFicURLParser::ParseURL(const wxString& url) {
  parsed = false;
  defaultscheme = false;
  sitetype = vxft_FFN;
  typedaddress = url;
  filenamebase.clear();
  firsturl.clear();
  wxString address(url);
  // An empty or blank address fails with every result field already cleared.
  if (Dtrim(address).empty()) return false;
  // Every '/' splits: a backslash is part of the address, not an escape.
  wxArrayString pieces = wxSplit(address, '/', '\0');
  if (!ProcessStart(pieces)) return false;
  const wxString host = pieces[0];
  pieces.RemoveAt(0);
  if (host == FFN_TAG()) {
    parsed = HandleFFN(pieces);
  } else if (host == FIM_TAG()) {
    parsed = HandleFIM(pieces);
  } else if (host == AO3_TAG()) {
    parsed = HandleAO3(pieces);
  } else if (host == MMO_TAG()) {
    parsed = HandleMMO(pieces);
  } else if (host == HPF_TAG()) {
    parsed = HandleHPF(pieces);
  }
  // A host that matches no tag leaves parsed false and firsturl empty.
  return parsed;
}

bool vxFicURLParser::ProcessStart(wxArrayString& pieces) {
  if (pieces.GetCount() < 2) return false;
  defaultscheme = true;
  if (pieces[0] == "http:" || pieces[0] == "https:") {
    firsturl = pieces[0] + "//";
    defaultscheme = false;
    pieces.RemoveAt(0, 2);
    if (pieces.GetCount() < 2) return false;
  } else if (pieces[0].empty()) {
    pieces.RemoveAt(0);
    if (!pieces.IsEmpty() && pieces[0].empty()) pieces.RemoveAt(0);
  }
  return pieces.GetCount() > 1;
}

void vxFicURLParser::StartUrl(vx_FICTYPE type, const wxString& base) {
  sitetype = type;
  // Without a typed scheme the site base's scheme is used; a typed scheme was already put into
  // firsturl by ProcessStart.
  if (defaultscheme) firsturl = ficsite::SchemeOf(base) + "://";
  firsturl += ficsite::HostOf(base);
}

bool vxFicURLParser::HandleFFN(const wxArrayString& p) {
  StartUrl(vxft_FFN, ffnsite::FFNBase());
  if (p.GetCount() < 2 || p[0] != "s" || !IsNumber(p[1])) return false;
  // The typed chapter piece is dropped: "host/s/123/5/Title" is rebuilt as "/s/123/1/Title", with
  // "Title" as the file-name base.
  firsturl += "/s/" + p[1] + "/1/";
  if (p.GetCount() > 3) {
    firsturl += p[3];
    filenamebase = p[3];
  }
  return true;
}

bool vxFicURLParser::HandleFIM(const wxArrayString& p) {
  StartUrl(vxft_FIM, fimsite::FIMBase());
  if (p.GetCount() < 2 || p[0] != "story" || !IsNumber(p[1])) return false;
  // "story/123/title" takes "title" as the base. When the third piece is a number, as in
  // "story/123/456/title", the fourth piece is used instead. An address with no such piece leaves
  // the base empty and the URL ending in '/'.
  if (p.GetCount() > 2) {
    if (!IsNumber(p[2]))
      filenamebase = p[2];
    else if (p.GetCount() > 3)
      filenamebase = p[3];
  }
  firsturl += "/story/" + p[1] + "/" + filenamebase;
  return true;
}

bool vxFicURLParser::HandleAO3(const wxArrayString& p) {
  StartUrl(vxft_AO3, ao3con::AO3Base());
  if (p.GetCount() < 2 || p[0] != "works") return false;
  // A query on the id, as in "123?x=1", is cut off before the check; the rebuilt URL always
  // carries its own query.
  const wxString id = p[1].BeforeFirst('?');
  if (!IsNumber(id)) return false;
  firsturl += "/works/" + id + "?view_adult=true";
  return true;
}

bool vxFicURLParser::HandleMMO(const wxArrayString& p) {
  StartUrl(vxft_MMO, ficsite::MMOBase());
  if (p.GetCount() < 5 || p[0] != "fanfic" || !IsNumber(p[4])) return false;
  // The second piece is neither checked nor kept; the third becomes the file-name base.
  firsturl += "/fanfic/s/" + p[2] + "/" + p[3] + "/" + p[4];
  filenamebase = p[3];
  return true;
}

bool vxFicURLParser::HandleHPF(const wxArrayString& p) {
  StartUrl(vxft_HPF, ficsite::HPFBase());
  const wxString start = "viewstory.php?psid=";
  if (p.IsEmpty() || !p[0].StartsWith(start)) return false;
  // The id is everything after the prefix and must be a whole number; HPF addresses give no
  // file-name base.
  const wxString id = p[0].Mid(start.length());
  if (!IsNumber(id)) return false;
  firsturl += "/" + start + id;
  return true;
}
