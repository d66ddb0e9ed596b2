#pragma once
// The archive's markup in one place: the markers whose form its pages have
// changed, the byline reader of works listings and work pages, and the
// tests that tell the log-in page and a cut-short page.
#include <wx/string.h>

#include <cstddef>
#include <string>

class vxStringParser;

namespace ao3markup {

// A marker in the two forms the archive's pages have had: `early` as the
// pages of 2012 to 2020 hold it, `late` as the pages of 2026 do (null: the
// late pages hold no such marker). Either form is read.
struct Marker {
  const char* early;
  const char* late;
};

struct Markers {
  // A blurb's byline of an anonymous work (the late form names no author:
  // the byline reads "Anonymous").
  Marker anonymous_byline;
  // A blurb's part count: plain, or a link to the latest chapter.
  Marker part_count;
  // A work page's navigation list.
  Marker navigation;
  // The notes block before a chapter's text on a chapter page.
  Marker chapter_notes;
  // The notes block after it (the late one's id goes on with the chapter's
  // number).
  Marker chapter_endnotes;
  // Where a one-chapter work's text ends; without either, the block its
  // heading stands in ends it.
  Marker work_text_end;
};
extern const Markers kMarkers;

// Moves the scanner past whichever form of the marker comes first.
bool MovePastEither(vxStringParser& scan, const Marker& marker);

// Who a byline names.
struct Byline {
  // The author's name; "Anonymous" for an anonymous work.
  wxString author;
  // The author link's path after "/users/"; empty for an anonymous work
  // (and for an author link that holds no such path).
  wxString user_path;
  // Where the reading ended: past the author link, else where it began.
  size_t end = 0;
};

enum class BylineRead {
  kNamed,      // an author link
  kAnonymous,  // no author link: the byline names no account
  kNone,       // neither: no byline
  kNoName,     // an author link that does not end
};

// Reads the byline in [from, to) of the page's text (a blurb's heading after
// the title, a work page's byline heading). Its first author link
// (rel="author") names the author, whoever that is; without one, the work
// is anonymous when the byline reads "Anonymous" first, whatever follows it
// (gift recipients, collections), or holds the early anonymous marker
// before any author link.
BylineRead ReadByline(const vxStringParser& page, size_t from, size_t to, Byline& byline);

}  // namespace ao3markup

// The archive's log-in page, sent instead of a work open to logged-in
// users only: its main content holds the log-in form.
bool AO3_LoginPage(const wxString& page);

// A work or chapter page that is cut short: it has neither the comment
// section nor the work's end. The log-in page is whole.
bool AO3_FicTruncated(const wxString& page);
