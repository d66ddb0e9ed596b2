#include "sites/ao3/ao3markup.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/stringparser.h"

namespace ao3markup {

namespace {
constexpr size_t npos = std::string::npos;
const char* const kCommentStart = "<!--";
const char* const kCommentEnd = "-->";
}  // namespace

size_t FindIn(const vxStringParser& text, const char* marker, size_t from, size_t last_start) {
  const size_t length = strlen(marker);
  vxStringParser piece(text, from, last_start == npos ? npos : last_start + length);
  return piece.MovePast(marker) ? from + piece.GetIndex() - length : npos;
}

size_t ClosingAt(const vxStringParser& text, size_t from, size_t to, const char* open, const char* close) {
  if (to <= from) return npos;
  const size_t last = to == npos ? npos : to - 1;
  const size_t open_length = strlen(open);
  const size_t close_length = strlen(close);
  size_t next_open = FindIn(text, open, from, last);
  size_t next_close = FindIn(text, close, from, last);
  size_t next_comment = FindIn(text, kCommentStart, from, last);
  long depth = 1;
  while (next_close != npos) {
    if (next_comment < std::min(next_open, next_close)) {
      // A comment that never ends is taken as text, as the markers in it
      // were before comments were skipped.
      const size_t end = FindIn(text, kCommentEnd, next_comment + strlen(kCommentStart), last);
      if (end == npos) {
        next_comment = npos;
        continue;
      }
      const size_t past = end + strlen(kCommentEnd);
      if (next_open < past) next_open = FindIn(text, open, past, last);
      if (next_close < past) next_close = FindIn(text, close, past, last);
      next_comment = FindIn(text, kCommentStart, past, last);
    } else if (next_open < next_close) {
      ++depth;
      next_open = FindIn(text, open, next_open + open_length, last);
    } else {
      if (--depth == 0) return next_close;
      next_close = FindIn(text, close, next_close + close_length, last);
    }
  }
  return npos;
}

bool MovePastClosing(vxStringParser& scan, const char* open, const char* close, wxString* inner) {
  const size_t from = scan.GetIndex();
  const size_t at = ClosingAt(scan, from, npos, open, close);
  if (at == npos) return false;
  if (inner && !vxStringParser(scan, from, at).GetToEnd(*inner)) inner->clear();
  // Past the closes before it (nested ones, or in comments) to its own.
  while (scan.GetIndex() <= at && scan.MovePast(close)) {
  }
  return true;
}

}  // namespace ao3markup
