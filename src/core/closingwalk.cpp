/*
 * Finds where a nested element closes by counting its open and close markers in a scanner's text,
 * skipping markers inside HTML comments. Every search for a marker goes through Next, which keeps,
 * per marker, the range last searched and its first hit. Successive calls over later text
 * therefore reuse or extend that search instead of reading the text again. vxClosingScan applies
 * ClosingAt at the scanner's current position and moves the scanner past the close.
 */
#include "core/closingwalk.h"

#include <algorithm>
#include <cstring>

#include "core/stringparser.h"

namespace {
constexpr size_t npos = std::string::npos;
const char* const kCommentStart = "<!--";
const char* const kCommentEnd = "-->";
constexpr size_t kCommentStartLength = 4;
constexpr size_t kCommentEndLength = 3;
}  // namespace

size_t tagwalk::FindIn(const vxStringParser& text, const char* marker, size_t from, size_t last_start) {
  const size_t length = strlen(marker);
  // The piece ends at last_start plus the marker length, so a marker starting at last_start still
  // fits whole. The index counts from `from`: from 10, an index of 9 past a four-letter marker
  // gives a start of 10 + 9 - 4 = 15.
  vxStringParser piece(text, from, last_start == npos ? npos : last_start + length);
  return piece.MovePast(marker) ? from + piece.GetIndex() - length : npos;
}

size_t tagwalk::FindBefore(const vxStringParser& text, const char* marker, size_t from, size_t end) {
  if (end <= from) return npos;
  // A start must lie before end, so the last allowed start is end - 1.
  return FindIn(text, marker, from, end == npos ? npos : end - 1);
}

vxClosingWalk::vxClosingWalk(const vxStringParser& text, const char* open, const char* close)
    : text_(text), open_(open), close_(close), open_length_(strlen(open)), close_length_(strlen(close)) {}

size_t vxClosingWalk::Next(Found& found, const char* marker, size_t from, size_t end) const {
  // Reuse holds only when the new search starts no earlier than the last one, whose range is known
  // to hold nothing before found.at.
  if (found.from != npos && from >= found.from) {
    if (found.at != npos) {
      // Nothing starts between the last search's start and what it found.
      if (from <= found.at) return found.at < end ? found.at : npos;
    } else if (end <= found.end) {
      // The last search saw none up to found.end, so none lies before an end within that range.
      return npos;
    } else if (from <= found.end) {
      // Nothing up to where the last search stopped: go on from there.
      found.at = tagwalk::FindBefore(text_, marker, found.end, end);
      found.end = end;
      return found.at;
    }
  }
  found.from = from;
  found.end = end;
  found.at = tagwalk::FindBefore(text_, marker, from, end);
  return found.at;
}

size_t vxClosingWalk::ClosingAt(size_t from, size_t to) {
  if (to <= from) return npos;
  size_t next_open = Next(opens_, open_, from, to);
  size_t next_close = Next(closes_, close_, from, to);
  size_t next_comment = Next(comment_starts_, kCommentStart, from, to);
  long depth = 1;
  while (next_close != npos) {
    // A comment that opens before the next marker hides every marker up to its end, so both
    // markers are searched again past it.
    if (next_comment < std::min(next_open, next_close)) {
      const size_t end = Next(comment_ends_, kCommentEnd, next_comment + kCommentStartLength, to);
      if (end == npos) {
        // With no end, the comment is taken as text and its markers count.
        next_comment = npos;
        continue;
      }
      const size_t past = end + kCommentEndLength;
      if (next_open < past) next_open = Next(opens_, open_, past, to);
      if (next_close < past) next_close = Next(closes_, close_, past, to);
      next_comment = Next(comment_starts_, kCommentStart, past, to);
    } else if (next_open < next_close) {
      // Offsets counted from just past the opening: in x<b>y</b>z</b>, the open at 1 makes depth
      // 2, the close at 5 brings it to 1, and the close at 10 brings it to 0 and is returned.
      ++depth;
      next_open = Next(opens_, open_, next_open + open_length_, to);
    } else {
      if (--depth == 0) return next_close;
      next_close = Next(closes_, close_, next_close + close_length_, to);
    }
  }
  return npos;
}

vxClosingScan::vxClosingScan(vxStringParser& scan, const char* open, const char* close)
    : vxClosingWalk(scan, open, close), scan_(scan) {}

bool vxClosingScan::MovePastClosing(wxString* inner) {
  const size_t from = scan_.GetIndex();
  const size_t at = ClosingAt(from);
  if (at == npos) return false;
  // inner gets the text between the opening and the close, or is left empty when that text cannot
  // be taken.
  if (inner && !vxStringParser(scan_, from, at).GetToEnd(*inner)) inner->clear();
  return scan_.MoveTo(at + CloseLength());
}
