#pragma once
// Rows of listing pages that do not read: where a row stands and why it
// failed (distinct types, so a call cannot swap them), what one page left
// out, and the tally of a whole run that the run's panel shows.
#include <wx/string.h>

#include <vector>

// Where a row stands, for the step log: the parser's place and the row's
// text, a piece of `text` (which outlives this) copied only when the row
// fails.
class vxRowSource {
 public:
  vxRowSource(const wxString& place, const wxString& text, size_t from = 0, size_t length = wxString::npos)
      : place_(place), text_(text), from_(from), length_(length) {}
  const wxString& Place() const { return place_; }
  wxString Extract() const { return text_.Mid(from_, length_); }

 private:
  wxString place_;
  const wxString& text_;
  size_t from_;
  size_t length_;
};

// Why a row did not read: the reason the run's notice gives, and the
// parser's whole error (with its place and position) for the step log.
struct vxRowTrouble {
  wxString reason;
  wxString detail;
};

// The rows one page left out.
struct vxPageLeftOut {
  unsigned long rows = 0;
  unsigned long page = 0;  // the page's number in its source
  wxString source;         // the source's name; empty when the run has one
  wxString reason;         // why the first of them did not read
};

// What a whole run left out, page by page.
class vxRunLeftOut {
 public:
  // A page with no rows left out adds nothing.
  void Add(const vxPageLeftOut& page);
  bool Empty() const { return pages_.empty(); }
  // What one row and several are called ("work", "works").
  void SetRowWords(const wxString& one, const wxString& several);
  // "7 works on 3 pages could not be read; first reason: ..."; empty when
  // nothing was left out.
  wxString Line() const;
  // One line per page: where, how many and why.
  wxString Detail() const;

 private:
  wxString Rows(unsigned long n) const;

  std::vector<vxPageLeftOut> pages_;
  unsigned long rows_ = 0;
  wxString row_word_ = "result", rows_word_ = "results";
};
