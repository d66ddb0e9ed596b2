#pragma once
// The archive's markup in one place: the markers of its works listings and
// work pages, the byline reader both use, the links a work page gives of
// itself, and the tests that tell the log-in page and a cut-short page.
// A new marker goes here: into kMarkers when the archive's pages have had
// it in two forms, else beside the others of its page below.
#include <wx/string.h>

#include <cstddef>
#include <string>
#include <vector>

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
  // The chapter list of a work page's navigation (its attributes swapped).
  Marker chapter_select;
  // Where a one-chapter work's text ends when it comes before the close of
  // the block its heading stands in; else that close ends it.
  Marker work_text_end;
  // The older share-service link of a one-chapter work (two spellings of
  // its host); its data-url names the work.
  Marker share_link;
  // The opening of a works listing's row: a blurb.
  Marker row_start;
};
extern const Markers kMarkers;

// Moves the scanner past whichever form of the marker comes first.
bool MovePastEither(vxStringParser& scan, const Marker& marker);

// A link to a work, in listings and on work pages.
extern const char* const kWorkLink;
// Quotes (summaries, notes) in listings and on work pages.
extern const char* const kQuoteStart;
extern const char* const kQuoteEnd;

// Markers of one form on a works listing page.
namespace listing {
// The heading that counts the works, after the page's header.
extern const char* const kHeaderEnd;
extern const char* const kHeading;
// The heading of the works list.
extern const char* const kListHeading;
// The works list, and its items: one blurb each.
extern const char* const kListStart;
extern const char* const kListEnd;
extern const char* const kItemStart;
extern const char* const kItemEnd;
}  // namespace listing

// Markers of one form on a work page (first and chapter pages alike).
namespace work {
extern const char* const kWorkPath;
extern const char* const kTitle;
extern const char* const kTitleEnd;
extern const char* const kByline;
extern const char* const kBylineEnd;
extern const char* const kStats;
extern const char* const kCompleted;
extern const char* const kUpdated;
extern const char* const kPublished;
extern const char* const kDateEnd;
extern const char* const kOption;
extern const char* const kOptionValue;
extern const char* const kOptionEnd;
extern const char* const kSelectEnd;
extern const char* const kSelected;
// The chapter index link of a work of several chapters.
extern const char* const kChapterIndexLink;
extern const char* const kShareUrl;
extern const char* const kChapterText;
extern const char* const kWorkText;
// Where a chapter's text ends, after the close of its block.
extern const char* const kChapterTextEnd;
extern const char* const kWorkEnd;
extern const char* const kCommentSection;
extern const char* const kMain;
extern const char* const kMainEnd;
}  // namespace work

// Markers of one form in a works listing's blurb. The words compared with
// the page's text are wide: narrow ones would each go through the locale's
// converter, for every work of every page.
namespace blurb {
extern const char* const kWorkLinkEnd;
extern const char* const kLinkEnd;
extern const char* const kHeadingEnd;
extern const char* const kFandoms;
extern const char* const kFandomsEnd;
extern const char* const kFandomLink;
extern const char* const kHref;
extern const char* const kHrefEnd;
extern const char* const kRating;
extern const char* const kWarning;
extern const char* const kCategory;
extern const char* const kComplete;
extern const char* const kClassEnd;
extern const char* const kDate;
extern const char* const kDateEnd;
extern const char* const kTagType;
extern const char* const kTagTypeEnd;
extern const char* const kTag;
extern const char* const kTagText;
extern const char* const kSummary;
extern const char* const kSeries;
extern const char* const kSeriesPart;
extern const char* const kSeriesPartEnd;
extern const char* const kWords;
extern const char* const kWordsValue;
extern const char* const kChapters;
extern const char* const kValueEnd;
extern const char* const kKudos;
extern const char* const kKudosValue;
extern const char* const kKudosCount;
extern const char* const kSeriesLink;
extern const char* const kPartCountEnd;
extern const wchar_t* const kCompleteWord;
extern const wchar_t* const kWarningsType;
extern const wchar_t* const kCharactersType;
extern const wchar_t* const kRelationshipsType;
extern const wchar_t* const kFreeformsType;
// The warning tags that warn of nothing (they are also the words shown).
extern const wchar_t* const kNoWarningsChosen;
extern const wchar_t* const kNoWarningsApply;

// A class word of the blurb's square (rating, warning, category) and its
// letter.
struct ClassWord {
  const wchar_t* page_class;
  wchar_t letter;
};
extern const ClassWord kRatingClasses[5];
extern const ClassWord kOrientClasses[7];
extern const ClassWord kWarnClasses[3];

// Warning tags, their letters and words, in the order the warning word
// names them. The archive has renamed a tag since; the renamed text (null:
// none) gives the same letter.
struct WarnTag {
  const wchar_t* page_text;
  const wchar_t* renamed_text;
  wchar_t letter;
  const wchar_t* word;
};
extern const WarnTag kWarnTags[4];
}  // namespace blurb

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

// The author's page of a byline's user path, as listings and downloads
// link it.
wxString UserUrl(const wxString& user_path);

// The work an address of the archive names ("/works/N", "/works/N/...",
// "/works/N?...", whatever the scheme and host before it); 0 when none.
unsigned long WorkIdOf(const wxString& url);

// The works named by the links a work page gives of itself, in page order:
// those of its navigation list [nav_from, nav_end) (the share and chapter
// index links among them), the older share-service link before the stats,
// the comment form, the kudos form and the hit-count link. What users
// wrote (summary, notes, comments) cannot make a form or a script, and
// the hit-count link is read only after the main content. Links that name
// no work (a chapter's comment form) give nothing.
std::vector<unsigned long> OwnWorkIds(const vxStringParser& page, size_t nav_from, size_t nav_end);

}  // namespace ao3markup

// The archive's log-in page, sent instead of a work open to logged-in
// users only: its main content holds the log-in form.
bool AO3_LoginPage(const wxString& page);

// A work or chapter page that is cut short: it has neither the comment
// section nor the work's end. The log-in page is whole.
bool AO3_FicTruncated(const wxString& page);
