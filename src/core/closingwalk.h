#pragma once
// Walks over elements of a scanner's text that nest: where an element
// closes when elements of its kind open inside it. Markers inside HTML
// comments are no markup and are skipped.
#include <wx/string.h>

#include <cstddef>
#include <string>

class vxStringParser;

namespace tagwalk {
// Where the (ASCII) marker starts in the scanner's text at or after
// `from`, starting no later than `last_start`; npos when it does not.
size_t FindIn(const vxStringParser& text, const char* marker, size_t from,
              size_t last_start = std::string::npos);
// Where the marker first starts in [from, end) of the scanner's text
// (end npos: the text's end); npos when it does not.
size_t FindBefore(const vxStringParser& text, const char* marker, size_t from, size_t end);
}  // namespace tagwalk

// One walk over the elements that `open` and `close` (ASCII markers that
// outlive the walk) mark in a scanner's text. The walk remembers how far
// its last search for each marker went, so asking for the closes of
// elements that follow one another (none inside another asked before it)
// in text order reads the text once. An element asked after one that
// holds it is read again from its own opening: asking for every nested
// element in turn reads their text once per level of nesting.
class vxClosingWalk {
 public:
  // The scanner must outlive the walk and keep its text meanwhile.
  vxClosingWalk(const vxStringParser& text, const char* open, const char* close);
  vxClosingWalk(const vxClosingWalk&) = delete;
  vxClosingWalk& operator=(const vxClosingWalk&) = delete;

  // Where the element whose opening ends at `from` closes: the first close
  // (starting before `to`) that the openings after `from` leave
  // unbalanced; npos when the element does not close there. A comment
  // that never ends is taken as text.
  size_t ClosingAt(size_t from, size_t to = std::string::npos);

 protected:
  size_t CloseLength() const { return close_length_; }

 private:
  // A marker's first start in [from, end) of the last search for it
  // (npos: none there).
  struct Found {
    size_t from = std::string::npos;
    size_t end = 0;
    size_t at = std::string::npos;
  };
  // The marker's first start in [from, end), from what the last search
  // for it found where that answers, else by searching on.
  size_t Next(Found& found, const char* marker, size_t from, size_t end) const;

  const vxStringParser& text_;
  const char* open_;
  const char* close_;
  size_t open_length_;
  size_t close_length_;
  Found opens_;
  Found closes_;
  Found comment_starts_;
  Found comment_ends_;
};

// A walk that moves the scanner it was made with.
class vxClosingScan : public vxClosingWalk {
 public:
  // The scanner must outlive the walk.
  vxClosingScan(vxStringParser& scan, const char* open, const char* close);

  // Moves the scanner past the close of the element whose opening it has
  // just passed; `inner`, when given, takes the element's content. False,
  // the scanner unmoved, when it does not close.
  bool MovePastClosing(wxString* inner);

 private:
  vxStringParser& scan_;
};
