/*
 * Holds the AO3 option tables and the label lists shown to the user, and builds the works-query
 * parts of a search URL. SetupLists copies the label tables into the arrays the choice controls
 * use. MakeUrlPart turns the selected option indexes into query keys by looking them up in the id
 * tables. It passes any tags through AO3Encode, which swaps some characters for the site's star
 * forms and percent-encodes the rest. The site base is read once and reused by every URL built
 * from it.
 */
#include "sites/ao3/ao3con.h"

#include <cstring>
#include <string>

#include "core/sitebase.h"

namespace ao3con {

const wxString rat_labels[rat_count] = {"Any",    "General Audiences", "Teen And Up",
                                        "Mature", "Explicit",          "Not Rated"};
// For example, rating label 2 ("Teen And Up") maps to rat_ids[1], "11".
const wxString rat_ids[rat_count - 1] = {"10", "11", "12", "13", "9"};
const wxString soc_labels[soc_count] = {"Any", "Gen", "F/M", "M/M", "F/F", "Multi", "Other"};
const wxString soc_ids[soc_count - 1] = {"21", "22", "23", "116", "2246", "24"};
const wxString warn_labels[warn_count] = {"Any",  "No Warnings", "Violence", "Character Death",
                                          "Chose No Warnings", "Rape", "Underage"};
const wxString warn_ids[warn_count - 1] = {"16", "17", "18", "14", "19", "20"};
const wxString order_labels[order_count] = {"Date Posted", "Date Updated", "Author", "Title",   "Word Count",
                                            "Hits",        "Kudos",        "Comments", "Bookmarks"};
const wxString order_ids[order_count] = {"created_at", "revised_at",  "authors_to_sort_on",
                                         "title_to_sort_on", "word_count", "hits",
                                         "kudos_count", "comments_count", "bookmarks_count"};

const wxString rating_ac = "GTME_";
const wxString orient_ac = "FGHMOS_";
const wxString warn1_ac = "W_NE";
const wxString warn2_ac = "VDRP";

wxArrayString rat_list;
wxArrayString soc_list;
wxArrayString warn_list;
wxArrayString order_list;

const wxString AO3_HOST = "archiveofourown.org";

const wxString AO3_SITENAME = "Archive of Our Own";

// A function-local static is initialised once, on first use, and that initialisation is
// thread-safe in C++11 and later.
const wxString& AO3Base() {
  static const wxString base = vxReadSiteBase("VORLIX_AO3_BASE", "http://" + AO3_HOST);
  return base;
}

const wxString& url_start() {
  static const wxString start = AO3Base() + "/works?utf8=%E2%9C%93&commit=Sort+and+Filter";
  return start;
}

namespace {
void Fill(wxArrayString& list, const wxString* labels, unsigned count) {
  // The list is cleared first, so calling SetupLists again rebuilds it instead of adding
  // duplicates.
  list.Clear();
  for (unsigned i = 0; i < count; ++i) list.Add(labels[i]);
}
}  // namespace

void SetupLists() {
  Fill(rat_list, rat_labels, rat_count);
  Fill(soc_list, soc_labels, soc_count);
  Fill(warn_list, warn_labels, warn_count);
  Fill(order_list, order_labels, order_count);
}

wxString AO3Encode(const wxString& text) {
  if (text.empty()) return text;
  static const char* const percent_set = "%<>#{}\\^`';:@=$+()\"";
  static const char* const hex = "0123456789ABCDEF";
  // The text is encoded byte by byte over its UTF-8 form. Every byte above 0x7E is
  // percent-encoded, so the output is plain ASCII; for example, "é" (bytes C3 A9) becomes
  // "%C3%A9".
  const wxScopedCharBuffer utf8 = text.utf8_str();
  std::string out;
  out.reserve(utf8.length() * 2);
  auto percent = [&](unsigned char b) {
    out += '%';
    // The high nibble and then the low nibble; for example, ':' (0x3A) becomes "%3A".
    out += hex[b >> 4];
    out += hex[b & 0x0F];
  };
  for (size_t i = 0; i < utf8.length(); ++i) {
    const unsigned char b = static_cast<unsigned char>(utf8.data()[i]);
    switch (b) {
      // Four characters become star forms and a space becomes "+". For example, "Harry & Sally
      // 2.0" becomes "Harry+*a*+Sally+2*d*0".
      case '&': out += "*a*"; continue;
      case '.': out += "*d*"; continue;
      case '?': out += "*q*"; continue;
      case '/': out += "*s*"; continue;
      case ' ': out += '+'; continue;
      default: break;
    }
    // The b != 0 test keeps a zero byte from matching strchr's terminating null, so a zero byte is
    // copied through unchanged.
    if (b > 0x7E || (b != 0 && std::strchr(percent_set, b) != nullptr))
      percent(b);
    else
      out += static_cast<char>(b);
  }
  return wxString::FromAscii(out.c_str(), out.size());
}

wxString MakeUrlPart(unsigned rating, unsigned orientation, unsigned warning, const wxString& tags,
                     bool complete) {
  // Any out-of-range index yields an empty result. Index 0 of each table adds no key.
  if (rating >= rat_count || orientation >= soc_count || warning >= warn_count) return wxString();
  wxString out;
  if (rating > 0) out += "&work_search[rating_ids][]=" + rat_ids[rating - 1];
  if (orientation > 0) out += "&work_search[category_ids][]=" + soc_ids[orientation - 1];
  if (warning > 0) out += "&work_search[warning_ids][]=" + warn_ids[warning - 1];
  // Only the tags are encoded; the ids are used exactly as they appear in the tables.
  if (!tags.empty()) out += "&work_search[other_tag_names]=" + AO3Encode(tags);
  if (complete) out += "&work_search[complete]=1";
  return out;
}

}  // namespace ao3con
