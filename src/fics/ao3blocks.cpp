#include "fics/ao3blocks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/closingwalk.h"
#include "core/stringparser.h"
#include "core/utils.h"
#include "sites/ao3/ao3markup.h"

namespace {
using ao3markup::kMarkers;
using ao3markup::kQuoteEnd;
using ao3markup::kQuoteStart;
using namespace ao3markup::work;
constexpr size_t npos = std::string::npos;

// In place of a notes module whose notes cannot be read.
const wxString unread_note = "<p>A note could not be read: its markup on the page is broken.</p>";

// What a text holds at a place.
enum class Piece { kText, kBlank, kComment, kOpen, kClose };
// The elements whose tags a piece can be.
enum class Element { kDiv, kQuote };

bool IsBlank(wxUniChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Whether the word (ASCII) stands at `at` of the text before `to`, in any
// case.
bool WordAt(const wxString& text, size_t at, size_t to, const char* word) {
  for (; *word != '\0'; ++word, ++at) {
    if (at >= to) return false;
    wxUint32 c = text[at].GetValue();
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    wxUint32 w = static_cast<unsigned char>(*word);
    if (w >= 'A' && w <= 'Z') w += 'a' - 'A';
    if (c != w) return false;
  }
  return true;
}

// Reads [0, to) of a text forward, a piece at a time: blanks, comments,
// the tags that open or close a block or a quote (in any case, with any
// attributes or blanks before their '>'), and text, which is everything
// else. No character is read more than a bounded number of times.
class HtmlPieces {
 public:
  HtmlPieces(const wxString& text, size_t to) : text_(text), to_(std::min(to, text.length())) {}

  size_t End() const { return to_; }

  // The piece at `at`, where it ends, and for a tag its element (left as
  // it was for any other piece). A comment that never ends runs to the
  // end; a tag that never ends is text.
  Piece At(size_t at, size_t& past, Element* element = nullptr) {
    past = at + 1;
    const wxUniChar c = text_[at];
    if (IsBlank(c)) return Piece::kBlank;
    if (c != '<') {
      past = std::min(text_.find('<', at), to_);
      return Piece::kText;
    }
    if (WordAt(text_, at, to_, "<!--")) {
      const size_t end = text_.find(wxS("-->"), at + 4);
      past = end == wxString::npos || end + 3 > to_ ? to_ : end + 3;
      return Piece::kComment;
    }
    const bool close = at + 1 < to_ && text_[at + 1] == '/';
    const size_t name = at + (close ? 2 : 1);
    size_t name_end = npos;
    Element kind = Element::kDiv;
    if (WordAt(text_, name, to_, "div")) {
      name_end = name + 3;
    } else if (WordAt(text_, name, to_, "blockquote")) {
      name_end = name + 10;
      kind = Element::kQuote;
    }
    if (name_end == npos || name_end >= to_) return Piece::kText;
    const wxUniChar after = text_[name_end];
    if (after != '>' && after != '/' && !IsBlank(after)) return Piece::kText;
    const size_t end = TagEnd(name_end);
    if (end == wxString::npos) return Piece::kText;
    past = end + 1;
    if (element) *element = kind;
    return close ? Piece::kClose : Piece::kOpen;
  }

 private:
  // The '>' that ends a tag at or after `from`; npos when none does. Once
  // a search finds none, none after it does either.
  size_t TagEnd(size_t from) {
    if (from >= no_end_from_) return wxString::npos;
    const size_t end = text_.find('>', from);
    if (end != wxString::npos && end < to_) return end;
    no_end_from_ = from;
    return wxString::npos;
  }

  const wxString& text_;
  const size_t to_;
  size_t no_end_from_ = npos;
};

// The value of the attribute `name` of the tag [at, past), lower case,
// between blanks; empty without one.
wxString Attribute(const wxString& text, size_t at, size_t past, const char* name) {
  const wxString tag = text.Mid(at, past - at).Lower();
  const size_t length = strlen(name);
  for (size_t found = tag.find(name); found != wxString::npos; found = tag.find(name, found + 1)) {
    if (found == 0 || !IsBlank(tag[found - 1])) continue;
    size_t value = found + length;
    while (value < tag.length() && IsBlank(tag[value])) ++value;
    if (value >= tag.length() || tag[value] != '=') continue;
    ++value;
    while (value < tag.length() && IsBlank(tag[value])) ++value;
    if (value >= tag.length()) return wxString();
    const wxUniChar quote = tag[value];
    if (quote == '"' || quote == '\'') {
      const size_t end = tag.find(quote, value + 1);
      return " " + tag.Mid(value + 1, end == wxString::npos ? wxString::npos : end - value - 1) + " ";
    }
    size_t end = value;
    while (end < tag.length() && !IsBlank(tag[end]) && tag[end] != '>') ++end;
    return " " + tag.Mid(value, end - value) + " ";
  }
  return wxString();
}

bool HasWord(const wxString& words, const char* word) { return words.Contains(wxString(" ") + word + " "); }

// A tag of a notes module: "notes module", "end notes module".
bool NotesModule(const wxString& classes) { return HasWord(classes, "notes") && HasWord(classes, "module"); }

// A piece only the page can hold: a comment, or the opening of a block
// with an id. The archive keeps both out of what users write, so these
// alone confirm where a user's text or quote ends.
bool Trusted(const wxString& text, Piece piece, Element element, size_t at, size_t past) {
  return piece == Piece::kComment ||
         (piece == Piece::kOpen && element == Element::kDiv && !Attribute(text, at, past, "id").empty());
}

// A piece that holds no character of a text: blanks, a comment, a block's
// tag.
bool Bare(Piece piece, Element element) {
  return piece == Piece::kBlank || piece == Piece::kComment ||
         ((piece == Piece::kOpen || piece == Piece::kClose) && element == Element::kDiv);
}

// A block of a kind the page sets around users' texts (a preface or
// afterword group, a module, a chapter, the feedback), by its class. A
// user can type it, so it never ends a text or a quote; it only refuses
// them: a text whose end no trusted piece confirms is not read where it
// stands in it, and no quote that left its block pairs across it.
bool PageKind(const wxString& text, size_t at, size_t past) {
  const wxString classes = Attribute(text, at, past, "class");
  for (const char* word : {"preface", "afterword", "module", "chapter", "feedback", "group"})
    if (HasWord(classes, word)) return true;
  return false;
}

// Where the run of bare pieces that ends [from, to) of the text starts:
// what a page sets between a text and its next trusted piece. `to` when a
// character ends it.
size_t BareRunAtEnd(const wxString& text, size_t from, size_t to) {
  HtmlPieces pieces(text, to);
  size_t run = from;
  size_t past = from;
  Element element = Element::kDiv;
  for (size_t at = from; at < to; at = past) {
    const Piece piece = pieces.At(at, past, &element);
    if (!Bare(piece, element)) run = past;
  }
  return run;
}

// Where the first of the markers (null ones skipped) starts in [from, to)
// of the page outside its quotes, and which of them it is. npos when there
// is none before a quote that never closes.
size_t FindOutsideQuotes(const vxStringParser& page, const std::vector<const char*>& markers, size_t from,
                         size_t to, size_t* which) {
  std::vector<size_t> found;
  for (const char* marker : markers) found.push_back(marker ? tagwalk::FindBefore(page, marker, from, to) : npos);
  vxClosingWalk quotes(page, kQuoteStart, kQuoteEnd);
  for (;;) {
    const auto first = std::min_element(found.begin(), found.end());
    const size_t quote = tagwalk::FindBefore(page, kQuoteStart, from, *first == npos ? to : *first);
    if (quote == npos) {
      if (which) *which = static_cast<size_t>(first - found.begin());
      return *first;
    }
    const size_t close = quotes.ClosingAt(quote + strlen(kQuoteStart), to);
    if (close == npos) return npos;
    from = close + strlen(kQuoteEnd);
    for (size_t i = 0; i < found.size(); ++i)
      if (found[i] != npos && found[i] < from) found[i] = tagwalk::FindBefore(page, markers[i], from, to);
  }
}

// Where the page's own end marker of the text after `from` starts (a
// chapter's, else a one-chapter work's in either form), and its length.
size_t TextEndMarker(const vxStringParser& scan, size_t from, bool chapter, size_t& length) {
  const ao3markup::Marker& work_end = kMarkers.work_text_end;
  const char* const markers[] = {chapter ? kChapterTextEnd : work_end.early, chapter ? nullptr : work_end.late};
  size_t at = npos;
  for (const char* marker : markers) {
    const size_t found = marker ? tagwalk::FindBefore(scan, marker, from, at) : npos;
    if (found == npos) continue;
    at = found;
    length = strlen(marker);
  }
  return at;
}

// Adds notes after those joined, a rule between them.
void Join(wxString& joined, const wxString& notes) {
  if (notes.empty()) return;
  if (!joined.empty()) joined << "\n<hr>\n";
  joined << notes;
}
}  // namespace

wxString vxBalanceBlocks(const wxString& text, size_t from, size_t to) {
  static const wxString opening[] = {wxS("<div>"), wxS("<blockquote>")};
  static const wxString closing[] = {wxS("</div>"), wxS("</blockquote>")};
  HtmlPieces pieces(text, to);
  std::vector<Element> open;
  size_t open_of[2] = {0, 0};  // by element: a close of one none of is open searches nothing
  std::vector<Element> stray;
  wxString balanced;
  balanced.reserve(to - from + 64);
  size_t copied = from;
  size_t past = from;
  Element element = Element::kDiv;
  for (size_t at = text.find('<', from); at < to; at = text.find('<', past)) {
    const Piece piece = pieces.At(at, past, &element);
    const int kind = static_cast<int>(element);
    if (piece == Piece::kOpen) {
      open.push_back(element);
      ++open_of[kind];
    }
    if (piece != Piece::kClose) continue;
    if (open_of[kind] == 0) {
      // Nothing open closes here: an opening at the start when nothing is
      // open at all, else the close is left out.
      if (open.empty()) {
        stray.push_back(element);
      } else {
        balanced.append(text, copied, at - copied);
        copied = past;
      }
      continue;
    }
    // A close across elements opened inside it closes them first.
    balanced.append(text, copied, at - copied);
    copied = at;
    while (open.back() != element) {
      balanced += closing[static_cast<int>(open.back())];
      --open_of[static_cast<int>(open.back())];
      open.pop_back();
    }
    --open_of[kind];
    open.pop_back();
  }
  balanced.append(text, copied, to - copied);
  wxString out;
  out.reserve(balanced.length() + 64);
  for (auto it = stray.rbegin(); it != stray.rend(); ++it) out += opening[static_cast<int>(*it)];
  out += balanced;
  for (auto it = open.rbegin(); it != open.rend(); ++it) out += closing[static_cast<int>(*it)];
  return out;
}

vxAO3Blocks::vxAO3Blocks(const vxStringParser& page)
    : page_(page), text_(page.GetData()) {}

size_t vxAO3Blocks::QuoteClose(size_t inside, size_t to) {
  if (to != quotes_to_ || inside < quotes_from_) {
    // Every quote of [inside, to) paired with its close in one pass: asked
    // in page order, each stretch of the page is read once.
    quote_closes_.clear();
    quotes_from_ = inside;
    quotes_to_ = to;
    HtmlPieces pieces(text_, to);
    std::vector<size_t> open{inside};
    // The open quotes (by index in `open`) that never stood outside the
    // block they opened in, with the depth they opened at: the depths rise,
    // so a close of a block leaves them from the back.
    std::vector<std::pair<size_t, long>> within{{0, 0}};
    long depth = 0;
    size_t past = inside;
    Element element = Element::kDiv;
    for (size_t at = inside; at < pieces.End(); at = past) {
      const Piece piece = pieces.At(at, past, &element);
      // No quote runs past a trusted piece, nor past a block of the page's
      // kind once one of them has left its block: that block may start
      // the page's next module. A quote left open there never closes, and a
      // stray close after it pairs with nothing before it.
      if (Trusted(text_, piece, element, at, past) ||
          (piece == Piece::kOpen && element == Element::kDiv && within.size() != open.size() &&
           PageKind(text_, at, past))) {
        open.clear();
        within.clear();
      }
      if (piece != Piece::kOpen && piece != Piece::kClose) continue;
      if (element == Element::kDiv) {
        depth += piece == Piece::kOpen ? 1 : -1;
        while (!within.empty() && within.back().second > depth) within.pop_back();
        continue;
      }
      if (piece == Piece::kOpen) {
        within.emplace_back(open.size(), depth);
        open.push_back(past);
        continue;
      }
      if (open.empty()) continue;
      if (!within.empty() && within.back().first + 1 == open.size()) within.pop_back();
      quote_closes_.emplace_back(open.back(), at);
      open.pop_back();
    }
    std::sort(quote_closes_.begin(), quote_closes_.end());
  }
  const auto found = std::lower_bound(quote_closes_.begin(), quote_closes_.end(), std::make_pair(inside, size_t{0}));
  return found != quote_closes_.end() && found->first == inside ? found->second : npos;
}

size_t vxAO3Blocks::NotesBeforeText(size_t from, std::initializer_list<const char*> headings, bool work_notes,
                                    size_t& which, vxAO3Notes& notes) {
  const Side side = work_notes ? Side::kWorkPage : Side::kChapterPage;
  const std::vector<const char*> markers(headings);
  // Where every quote before the heading closes, markup like a heading in
  // a summary or notes is theirs; where one never does, the heading is
  // the first at the page's level after it, and that quote alone is lost.
  const size_t heading = FindOutsideQuotes(page_, markers, from, npos, &which);
  if (heading != npos) {
    Scan(from, heading, {}, nullptr, side, notes);
    return heading;
  }
  return Scan(from, npos, markers, &which, side, notes);
}

void vxAO3Blocks::NotesAfterText(size_t from, size_t to, vxAO3Notes& notes) {
  Scan(from, to, {}, nullptr, Side::kAfterText, notes);
}

size_t vxAO3Blocks::Scan(size_t from, size_t to, const std::vector<const char*>& headings, size_t* which, Side side,
                         vxAO3Notes& notes) {
  HtmlPieces pieces(text_, to);
  const size_t end = pieces.End();
  bool in_chapter = false;
  bool chapter_notes = false;
  bool heading_known = false;
  size_t next_heading = npos;
  size_t past = from;
  Element element = Element::kDiv;
  for (size_t at = from; at < end; at = past) {
    if (text_[at] == '<') {
      for (size_t i = 0; i < headings.size(); ++i) {
        if (!WordAt(text_, at, end, headings[i])) continue;
        if (which) *which = i;
        return at;
      }
    }
    const Piece piece = pieces.At(at, past, &element);
    if (piece != Piece::kOpen) continue;
    // Quotes close before the scan's end, or before the next heading.
    if (!heading_known || next_heading < at) {
      heading_known = true;
      next_heading = to;
      for (const char* heading : headings)
        next_heading = std::min(next_heading, tagwalk::FindBefore(page_, heading, at, to));
    }
    const size_t quote_to = next_heading;
    if (element == Element::kQuote) {
      // A quote of a summary, read past whole; one that never closes costs
      // only itself.
      const size_t close = QuoteClose(past, quote_to);
      if (close != npos) past = close + strlen(kQuoteEnd);
      continue;
    }
    const wxString classes = Attribute(text_, at, past, "class");
    if (!NotesModule(classes)) {
      if (HasWord(classes, "chapter")) in_chapter = true;
      continue;
    }
    vxAO3Notes::Place place = in_chapter ? vxAO3Notes::kChapter : vxAO3Notes::kWork;
    if (side == Side::kAfterText)
      place = Attribute(text_, at, past, "id") == " work_endnotes " ? vxAO3Notes::kWorkEnd : vxAO3Notes::kChapterEnd;
    // A chapter page's notes start with its chapter's block (in either
    // form); the work's notes before it are the first page's.
    bool passing = false;
    if (side == Side::kChapterPage) {
      chapter_notes = chapter_notes || Attribute(text_, at, past, "id") == " notes " ||
                      Attribute(text_, at, past, "role") == " complementary ";
      passing = !chapter_notes;
      place = vxAO3Notes::kChapter;
    }
    vxAO3Notes passed;
    past = ReadModule(past, to, quote_to, place, passing ? passed : notes);
  }
  return npos;
}

size_t vxAO3Blocks::ReadModule(size_t from, size_t to, size_t quote_to, vxAO3Notes::Place place,
                               vxAO3Notes& notes) {
  HtmlPieces pieces(text_, to);
  long depth = 1;
  bool quoted = false;
  bool broken = false;
  size_t inside = 0, close = 0;
  size_t past = from;
  size_t end = pieces.End();
  Element element = Element::kDiv;
  for (size_t at = from; at < pieces.End(); at = past) {
    const Piece piece = pieces.At(at, past, &element);
    if (element == Element::kDiv && piece == Piece::kOpen) {
      ++depth;
    } else if (element == Element::kDiv && piece == Piece::kClose) {
      if (--depth > 0) continue;
      end = past;
      break;
    } else if (piece == Piece::kOpen) {
      // The users' quote, wherever the module puts it among its siblings;
      // read by its nesting, so quotes and blocks of the notes' own are
      // theirs. One that never closes is lost, and the page is read on
      // from inside it.
      const size_t quote_close = QuoteClose(past, quote_to);
      if (quote_close == npos) {
        broken = true;
        end = past;
        quoted = true;
        break;
      }
      if (!quoted && HasWord(Attribute(text_, at, past, "class"), "userstuff")) {
        quoted = true;
        inside = past;
        close = quote_close;
      }
      past = quote_close + strlen(kQuoteEnd);
    } else if (piece == Piece::kClose) {
      // A close of the notes' own ended their quote early.
      broken = true;
    }
  }
  if (!quoted) return end;
  ++notes.modules;
  if (broken) {
    notes.unread.push_back(place);
    Join(notes.joined, unread_note);
  } else {
    wxString read = vxBalanceBlocks(text_, inside, close);
    Join(notes.joined, Dtrim(read));
  }
  return end;
}

size_t vxAO3Blocks::NextTrusted(size_t from, size_t to) const {
  HtmlPieces pieces(text_, to);
  size_t past = from;
  Element element = Element::kDiv;
  for (size_t at = from; at < pieces.End(); at = past) {
    const Piece piece = pieces.At(at, past, &element);
    if (Trusted(text_, piece, element, at, past)) return at;
  }
  return npos;
}

size_t vxAO3Blocks::FirstCharacters(size_t from, size_t to, bool past_trusted) const {
  HtmlPieces pieces(text_, to);
  size_t past = from;
  long depth = 0;  // inside a trusted block
  Element element = Element::kDiv;
  for (size_t at = from; at < pieces.End(); at = past) {
    const Piece piece = pieces.At(at, past, &element);
    if (depth > 0) {
      if (element == Element::kDiv && piece == Piece::kOpen) ++depth;
      if (element == Element::kDiv && piece == Piece::kClose) --depth;
      continue;
    }
    if (!Bare(piece, element)) return at;
    if (past_trusted && piece == Piece::kOpen && Trusted(text_, piece, element, at, past)) depth = 1;
  }
  return npos;
}

vxAO3Blocks::TextEnd vxAO3Blocks::FindTextEnd(size_t from, bool chapter, size_t& text_to, size_t& resume) {
  size_t marker_length = 0;
  const size_t marker = TextEndMarker(page_, from, chapter, marker_length);
  // The close of the block the heading stands in, read by its nesting.
  HtmlPieces pieces(text_, marker);
  size_t close = npos;
  size_t past = from;
  long depth = 1;
  Element element = Element::kDiv;
  for (size_t at = from; at < pieces.End() && close == npos; at = past) {
    const Piece piece = pieces.At(at, past, &element);
    if (element != Element::kDiv) continue;
    if (piece == Piece::kOpen) ++depth;
    if (piece == Piece::kClose && --depth == 0) close = at;
  }
  if (marker != npos) {
    // The marker ends the text. The close before it does when only the
    // page's markup stands between them; a close of the story's own
    // followed by more of it, or a block it leaves open, does not.
    resume = marker + marker_length;
    text_to = close != npos && BareRunAtEnd(text_, past, marker) == past ? close : BareRunAtEnd(text_, from, marker);
    return TextEnd::kFound;
  }
  // Without it the close ends the text where the page confirms it: only
  // bare pieces stand between it and the next trusted piece, so a stray
  // close of the story's own followed by more of it, blocks of any class
  // included, does not. Nor does a close with trusted pieces before it and
  // nothing of the story after them: a block the story left open took
  // them in.
  if (close != npos && FirstCharacters(past, NextTrusted(past, npos), false) == npos) {
    const size_t inside = NextTrusted(from, close);
    if (inside == npos || FirstCharacters(inside, close, true) != npos) {
      text_to = close;
      resume = past;
      return TextEnd::kFound;
    }
  }
  // Else the first trusted piece ends it, the bare pieces before it taken
  // off, when no block of the page's kind stands in what is left: that
  // block may be the page's, which no text takes in.
  const size_t own = NextTrusted(from, npos);
  if (own == npos) return TextEnd::kNoEnd;
  text_to = BareRunAtEnd(text_, from, own);
  HtmlPieces kept(text_, text_to);
  for (size_t at = from; at < kept.End(); at = past)
    if (kept.At(at, past, &element) == Piece::kOpen && element == Element::kDiv && PageKind(text_, at, past))
      return TextEnd::kUntrusted;
  resume = own;
  return TextEnd::kFound;
}
