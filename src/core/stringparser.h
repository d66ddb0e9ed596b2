#pragma once
// Forward scanner over a page text: finds markers after the current
// position, hands back the text between them and moves past them. Every
// operation reports a missing marker by its result only.
#include <wx/object.h>
#include <wx/string.h>

#include <string>
#include <string_view>

class vxStringParser : public wxObject {
 public:
  vxStringParser();
  vxStringParser(const wxString& text, bool case_sensitive);

  // Replaces the text; position and previous position go back to 0.
  void ChangeData(const wxString& text, bool case_sensitive);

  const wxString& GetData() const { return text_; }
  const wxString& GetSkipped() const { return skipped_; }
  size_t GetIndex() const { return position_; }

  // Back to where the last successful move started; false when there.
  bool GoBack();
  // Up to n characters from the position; does not move.
  wxString GetBlock(size_t n) const;
  // The text from the position to the end; false at the end or without text.
  bool GetToEnd(wxString& out) const;
  // The whole text begins with the marker.
  bool StartsWith(const wxString& marker) const;
  // The marker stands exactly at the position.
  bool StartsWithAtIndex(const wxString& marker) const;
  // Which of two markers comes first after the position (1 or 2) and where;
  // at the same place the longer one, marker 1 on equal length.
  bool Find1stPair(const wxString& marker1, const wxString& marker2, int& which,
                   size_t& where) const;
  // Cuts the text after the next occurrence of the marker (or at its start).
  bool ChopAfter(const wxString& marker, bool at_start);

  // Moves; each records where it started for GoBack.
  bool MovePast(const wxString& marker);
  bool MovePastTwice(const wxString& marker);
  bool MovePastLimit(const wxString& marker, const wxString& limit);
  bool MovePastTwo(const wxString& marker1, const wxString& marker2);
  bool MovePastAlt(const wxString& marker1, const wxString& marker2);
  bool GetMovePast(const wxString& marker, wxString& out);
  bool GetUpto(const wxString& marker, wxString& out);
  bool GetMovePastPair(const wxString& marker1, const wxString& marker2, wxString& out);
  bool MovePastOrEnd(const wxString& marker, wxString& out);
  bool GetDelimited(const wxString& start, const wxString& end, wxString& out);
  bool GetDelimitedEndPair(const wxString& start, const wxString& end1, const wxString& end2,
                           wxString& out);
  // Reads the field between the last `start` and the last `end` before the
  // limit (or the end of the text). The start must not lie before the
  // position: the scanner never moves backwards.
  bool GetDelimitedFromEnd(const wxString& start, const wxString& end, wxString& out,
                           const wxString& limit = wxString());
  // The text after the last occurrence of the marker before the limit.
  bool GetAfterLast(const wxString& marker, wxString& out, const wxString& limit = wxString());

  // Number readers: on failure the error text says why and the scanner is
  // left as it was before the call.
  bool GetMovePastULong(const wxString& end, unsigned long& number, wxString& error);
  bool GetDelimitedULong(const wxString& start, const wxString& end, unsigned long& number,
                         wxString& error);
  bool GetDelimitedFromEndULong(const wxString& start, const wxString& end,
                                unsigned long& number, wxString& error,
                                const wxString& limit = wxString());

 private:
  // A marker as it is searched for: one byte per character as in the
  // search bytes, and the characters (lower-cased when case-insensitive)
  // for checking a match that the bytes cannot decide alone.
  struct Marker {
    std::string bytes;
    std::wstring chars;
    bool ascii = true;  // a byte match is a match
    size_t length() const { return chars.size(); }
  };
  Marker Prepare(const wxString& marker) const;
  // The marker stands at `at`.
  bool MatchAt(const Marker& m, size_t at) const;
  // First occurrence at or after `from`; npos when absent.
  size_t Find(const Marker& m, size_t from) const;
  // Last occurrence that ends at or before `bound`; npos when absent.
  size_t FindLast(const Marker& m, size_t bound) const;
  size_t Find(const wxString& marker, size_t from) const { return Find(Prepare(marker), from); }
  wxString Cut(size_t from, size_t to) const;
  // Finds the marker from the position and moves past it; `found` gets its start.
  bool Advance(const wxString& marker, size_t& found);
  // Keeps the text from the position up to `at` as skipped and moves to `next`.
  void SkipTo(size_t at, size_t next);
  // Search end for the backward readers: the character before the limit, or
  // the last character. False when the limit is missing or nothing precedes it.
  bool SearchEnd(const wxString& limit, size_t& end) const;

  struct State {
    size_t position;
    size_t previous;
    wxString skipped;
  };
  State Save() const { return {position_, previous_, skipped_}; }
  void Restore(const State& s);

  wxString text_;
  // One byte per character of the text, positions shared with it: ASCII
  // as it is (lower-cased when case-insensitive), every other character
  // folded to a byte from 0x80 up. Searching bytes is four times less
  // memory to walk than searching the wide text.
  std::string search_;
  wxString skipped_;
  size_t previous_ = 0;
  size_t position_ = 0;
  bool has_text_ = false;
  bool case_sensitive_ = true;
};
