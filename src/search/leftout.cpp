/*
 * Collects the left-out tally of each page into a run total and words it for display, using the
 * row words last set.
 */
#include "search/leftout.h"

void vxRunLeftOut::Add(const vxPageLeftOut& page) {
  // Pages with nothing left out are not stored, so an empty pages_ means the whole run lost no
  // rows.
  if (page.rows == 0) return;
  pages_.push_back(page);
  rows_ += page.rows;
}

void vxRunLeftOut::SetRowWords(const wxString& one, const wxString& several) {
  row_word_ = one;
  rows_word_ = several;
}

wxString vxRunLeftOut::Rows(unsigned long n) const {
  return wxString::Format("%lu %s", n, n == 1 ? row_word_ : rows_word_);
}

wxString vxRunLeftOut::Line() const {
  if (pages_.empty()) return wxString();
  const size_t n = pages_.size();
  // rows_ of 7 with "work"/"works" on three pages gives "7 works on 3 pages…". Only the first
  // page's reason is shown.
  return wxString::Format("%s on %zu %s could not be read; first reason: %s", Rows(rows_), n,
                          n == 1 ? "page" : "pages", pages_.front().reason);
}

wxString vxRunLeftOut::Detail() const {
  wxString out;
  for (const vxPageLeftOut& page : pages_) {
    if (!out.empty()) out += "\n";
    if (!page.source.empty()) out += page.source + ", ";
    out += wxString::Format("page %lu: %s: %s", page.page, Rows(page.rows), page.reason);
  }
  return out;
}
