#pragma once
// Forward scanner over a page text: finds markers after the current
// position, hands back the text between them and moves past them. Every
// operation reports a missing marker by its result only.
#include <wx/object.h>
#include <wx/string.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

class vxStringParser : public wxObject {
  // Marker arguments the scanner reads in place: C strings (ASCII ones
  // never pass through a wxString and the locale's converter) and wxStrings.
  template <class M>
  static constexpr bool kIsMarker =
      std::is_same_v<std::decay_t<M>, const char*> || std::is_same_v<std::decay_t<M>, char*> ||
      std::is_same_v<std::decay_t<M>, const wchar_t*> || std::is_same_v<std::decay_t<M>, wchar_t*> ||
      std::is_same_v<M, wxString>;
  template <class... M>
  using IfMarkers = std::enable_if_t<(kIsMarker<M> && ...), int>;

 public:
  vxStringParser();
  vxStringParser(const wxString& text, bool case_sensitive);
  vxStringParser(wxString&& text, bool case_sensitive);
  // Scans the characters where they are, without a copy: they must stay
  // unchanged as long as the scanner is used.
  vxStringParser(const wchar_t* text, size_t length, bool case_sensitive);
  // Scans the characters from `from` up to `to` of another scanner's text
  // where they are, with its case rule and its search bytes: a piece of a
  // page costs neither a copy nor a second pass over its characters. The
  // other scanner must outlive this one and keep its text meanwhile.
  vxStringParser(const vxStringParser& whole, size_t from, size_t to);
  ~vxStringParser() override;

  // Replaces the text; position and previous position go back to 0.
  void ChangeData(const wxString& text, bool case_sensitive);
  void ChangeData(wxString&& text, bool case_sensitive);

  const wxString& GetData() const;
  const wxString& GetSkipped() const;
  size_t GetIndex() const { return position_; }

  // Back to where the last successful move started; false when there.
  bool GoBack();
  // Moves to `at`; false, unmoved, past the end of the text. GoBack
  // returns; the skipped text is what a move forward passed over.
  bool MoveTo(size_t at);
  // Up to n characters from the position; does not move.
  wxString GetBlock(size_t n) const;
  // The text from the position to the end; false at the end or without text.
  bool GetToEnd(wxString& out) const;
  // The whole text begins with the marker.
  bool StartsWith(const wxString& marker) const { return StartsWithK(Key(marker, Fold())); }
  // The marker stands exactly at the position.
  bool StartsWithAtIndex(const wxString& marker) const {
    return StartsWithAtIndexK(Key(marker, Fold()));
  }
  // Which of two markers comes first after the position (1 or 2) and where;
  // at the same place the longer one, marker 1 on equal length.
  bool Find1stPair(const wxString& marker1, const wxString& marker2, int& which,
                   size_t& where) const {
    return Find1stPairK(Key(marker1, Fold()), Key(marker2, Fold()), which, where);
  }
  // Cuts the text after the next occurrence of the marker (or at its start).
  bool ChopAfter(const wxString& marker, bool at_start) {
    return ChopAfterK(Key(marker, Fold()), at_start);
  }

  // Moves; each records where it started for GoBack.
  bool MovePast(const wxString& marker) { return MovePastK(Key(marker, Fold())); }
  bool MovePastTwice(const wxString& marker) { return MovePastTwiceK(Key(marker, Fold())); }
  bool MovePastLimit(const wxString& marker, const wxString& limit) {
    return MovePastLimitK(Key(marker, Fold()), Key(limit, Fold()));
  }
  bool MovePastTwo(const wxString& marker1, const wxString& marker2) {
    return MovePastTwoK(Key(marker1, Fold()), Key(marker2, Fold()));
  }
  bool MovePastAlt(const wxString& marker1, const wxString& marker2) {
    return MovePastAltK(Key(marker1, Fold()), Key(marker2, Fold()));
  }
  bool GetMovePast(const wxString& marker, wxString& out) {
    return GetMovePastK(Key(marker, Fold()), out);
  }
  bool GetUpto(const wxString& marker, wxString& out) { return GetUptoK(Key(marker, Fold()), out); }
  bool GetMovePastPair(const wxString& marker1, const wxString& marker2, wxString& out) {
    return GetMovePastPairK(Key(marker1, Fold()), Key(marker2, Fold()), out);
  }
  bool MovePastOrEnd(const wxString& marker, wxString& out) {
    return MovePastOrEndK(Key(marker, Fold()), out);
  }
  bool GetDelimited(const wxString& start, const wxString& end, wxString& out) {
    return GetDelimitedK(Key(start, Fold()), Key(end, Fold()), out);
  }
  bool GetDelimitedEndPair(const wxString& start, const wxString& end1, const wxString& end2,
                           wxString& out) {
    return GetDelimitedEndPairK(Key(start, Fold()), Key(end1, Fold()), Key(end2, Fold()), out);
  }
  // Reads the field between the last `start` and the last `end` before the
  // limit (or the end of the text). The start must not lie before the
  // position: the scanner never moves backwards.
  bool GetDelimitedFromEnd(const wxString& start, const wxString& end, wxString& out,
                           const wxString& limit = wxString()) {
    return GetDelimitedFromEndK(Key(start, Fold()), Key(end, Fold()), out, Key(limit, Fold()));
  }
  // The text after the last occurrence of the marker before the limit.
  bool GetAfterLast(const wxString& marker, wxString& out, const wxString& limit = wxString()) {
    return GetAfterLastK(Key(marker, Fold()), out, Key(limit, Fold()));
  }

  // Number readers: on failure the error text says why and the scanner is
  // left as it was before the call.
  bool GetMovePastULong(const wxString& end, unsigned long& number, wxString& error) {
    return GetMovePastULongK(Key(end, Fold()), number, error);
  }
  bool GetDelimitedULong(const wxString& start, const wxString& end, unsigned long& number,
                         wxString& error) {
    return GetDelimitedULongK(Key(start, Fold()), Key(end, Fold()), number, error);
  }
  bool GetDelimitedFromEndULong(const wxString& start, const wxString& end,
                                unsigned long& number, wxString& error,
                                const wxString& limit = wxString()) {
    return GetDelimitedFromEndULongK(Key(start, Fold()), Key(end, Fold()), number, error,
                                     Key(limit, Fold()));
  }

  // The same operations for markers given as C strings, alone or mixed with
  // wxStrings: what the site parsers mostly pass.
  template <class M, IfMarkers<M> = 0>
  bool StartsWith(const M& marker) const {
    return StartsWithK(Key(marker, Fold()));
  }
  template <class M, IfMarkers<M> = 0>
  bool StartsWithAtIndex(const M& marker) const {
    return StartsWithAtIndexK(Key(marker, Fold()));
  }
  template <class M1, class M2, IfMarkers<M1, M2> = 0>
  bool Find1stPair(const M1& marker1, const M2& marker2, int& which, size_t& where) const {
    return Find1stPairK(Key(marker1, Fold()), Key(marker2, Fold()), which, where);
  }
  template <class M, IfMarkers<M> = 0>
  bool ChopAfter(const M& marker, bool at_start) {
    return ChopAfterK(Key(marker, Fold()), at_start);
  }
  template <class M, IfMarkers<M> = 0>
  bool MovePast(const M& marker) {
    return MovePastK(Key(marker, Fold()));
  }
  template <class M, IfMarkers<M> = 0>
  bool MovePastTwice(const M& marker) {
    return MovePastTwiceK(Key(marker, Fold()));
  }
  template <class M1, class M2, IfMarkers<M1, M2> = 0>
  bool MovePastLimit(const M1& marker, const M2& limit) {
    return MovePastLimitK(Key(marker, Fold()), Key(limit, Fold()));
  }
  template <class M1, class M2, IfMarkers<M1, M2> = 0>
  bool MovePastTwo(const M1& marker1, const M2& marker2) {
    return MovePastTwoK(Key(marker1, Fold()), Key(marker2, Fold()));
  }
  template <class M1, class M2, IfMarkers<M1, M2> = 0>
  bool MovePastAlt(const M1& marker1, const M2& marker2) {
    return MovePastAltK(Key(marker1, Fold()), Key(marker2, Fold()));
  }
  template <class M, IfMarkers<M> = 0>
  bool GetMovePast(const M& marker, wxString& out) {
    return GetMovePastK(Key(marker, Fold()), out);
  }
  template <class M, IfMarkers<M> = 0>
  bool GetUpto(const M& marker, wxString& out) {
    return GetUptoK(Key(marker, Fold()), out);
  }
  template <class M1, class M2, IfMarkers<M1, M2> = 0>
  bool GetMovePastPair(const M1& marker1, const M2& marker2, wxString& out) {
    return GetMovePastPairK(Key(marker1, Fold()), Key(marker2, Fold()), out);
  }
  template <class M, IfMarkers<M> = 0>
  bool MovePastOrEnd(const M& marker, wxString& out) {
    return MovePastOrEndK(Key(marker, Fold()), out);
  }
  template <class M1, class M2, IfMarkers<M1, M2> = 0>
  bool GetDelimited(const M1& start, const M2& end, wxString& out) {
    return GetDelimitedK(Key(start, Fold()), Key(end, Fold()), out);
  }
  template <class M1, class M2, class M3, IfMarkers<M1, M2, M3> = 0>
  bool GetDelimitedEndPair(const M1& start, const M2& end1, const M3& end2, wxString& out) {
    return GetDelimitedEndPairK(Key(start, Fold()), Key(end1, Fold()), Key(end2, Fold()), out);
  }
  template <class M1, class M2, IfMarkers<M1, M2> = 0>
  bool GetDelimitedFromEnd(const M1& start, const M2& end, wxString& out) {
    return GetDelimitedFromEndK(Key(start, Fold()), Key(end, Fold()), out, Key(L"", Fold()));
  }
  template <class M1, class M2, class M3, IfMarkers<M1, M2, M3> = 0>
  bool GetDelimitedFromEnd(const M1& start, const M2& end, wxString& out, const M3& limit) {
    return GetDelimitedFromEndK(Key(start, Fold()), Key(end, Fold()), out, Key(limit, Fold()));
  }
  template <class M, IfMarkers<M> = 0>
  bool GetAfterLast(const M& marker, wxString& out) {
    return GetAfterLastK(Key(marker, Fold()), out, Key(L"", Fold()));
  }
  template <class M1, class M2, IfMarkers<M1, M2> = 0>
  bool GetAfterLast(const M1& marker, wxString& out, const M2& limit) {
    return GetAfterLastK(Key(marker, Fold()), out, Key(limit, Fold()));
  }
  template <class M, IfMarkers<M> = 0>
  bool GetMovePastULong(const M& end, unsigned long& number, wxString& error) {
    return GetMovePastULongK(Key(end, Fold()), number, error);
  }
  template <class M1, class M2, IfMarkers<M1, M2> = 0>
  bool GetDelimitedULong(const M1& start, const M2& end, unsigned long& number, wxString& error) {
    return GetDelimitedULongK(Key(start, Fold()), Key(end, Fold()), number, error);
  }
  template <class M1, class M2, IfMarkers<M1, M2> = 0>
  bool GetDelimitedFromEndULong(const M1& start, const M2& end, unsigned long& number,
                                wxString& error) {
    return GetDelimitedFromEndULongK(Key(start, Fold()), Key(end, Fold()), number, error,
                                     Key(L"", Fold()));
  }
  template <class M1, class M2, class M3, IfMarkers<M1, M2, M3> = 0>
  bool GetDelimitedFromEndULong(const M1& start, const M2& end, unsigned long& number,
                                wxString& error, const M3& limit) {
    return GetDelimitedFromEndULongK(Key(start, Fold()), Key(end, Fold()), number, error,
                                     Key(limit, Fold()));
  }

 private:
  // A marker as it is searched for: one byte per character as in the
  // search bytes, and the characters (lower-cased when case-insensitive)
  // for checking a match that the bytes cannot decide alone. Short ASCII
  // markers are kept in place, so making a key allocates nothing.
  class Key {
   public:
    Key(const char* marker, bool fold);
    Key(const wchar_t* marker, bool fold);
    Key(const wxString& marker, bool fold);
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    const char* bytes() const { return bytes_; }
    size_t length() const { return length_; }
    // A byte match is a match.
    bool ascii() const { return ascii_; }
    // The (folded) characters; only for markers that are not ASCII.
    const std::wstring& chars() const { return chars_; }

   private:
    void FromChars(const wchar_t* chars, size_t n, bool fold);
    char* Buffer(size_t n);

    static constexpr size_t kInline = 64;
    char inline_[kInline];
    std::string long_;
    std::wstring chars_;
    const char* bytes_ = inline_;
    size_t length_ = 0;
    bool ascii_ = true;
  };

  bool Fold() const { return !case_sensitive_; }

  bool StartsWithK(const Key& marker) const;
  bool StartsWithAtIndexK(const Key& marker) const;
  bool Find1stPairK(const Key& marker1, const Key& marker2, int& which, size_t& where) const;
  bool ChopAfterK(const Key& marker, bool at_start);
  bool MovePastK(const Key& marker);
  bool MovePastTwiceK(const Key& marker);
  bool MovePastLimitK(const Key& marker, const Key& limit);
  bool MovePastTwoK(const Key& marker1, const Key& marker2);
  bool MovePastAltK(const Key& marker1, const Key& marker2);
  bool GetMovePastK(const Key& marker, wxString& out);
  bool GetUptoK(const Key& marker, wxString& out);
  bool GetMovePastPairK(const Key& marker1, const Key& marker2, wxString& out);
  bool MovePastOrEndK(const Key& marker, wxString& out);
  bool GetDelimitedK(const Key& start, const Key& end, wxString& out);
  bool GetDelimitedEndPairK(const Key& start, const Key& end1, const Key& end2, wxString& out);
  bool GetDelimitedFromEndK(const Key& start, const Key& end, wxString& out, const Key& limit);
  bool GetAfterLastK(const Key& marker, wxString& out, const Key& limit);
  bool GetMovePastULongK(const Key& end, unsigned long& number, wxString& error);
  bool GetDelimitedULongK(const Key& start, const Key& end, unsigned long& number,
                          wxString& error);
  bool GetDelimitedFromEndULongK(const Key& start, const Key& end, unsigned long& number,
                                 wxString& error, const Key& limit);

  // The search bytes, made on the first search (or the range's of the
  // scanner this one reads a piece of).
  std::string_view Bytes() const;
  // The marker stands at `at`.
  bool MatchAt(const Key& m, size_t at) const;
  // First occurrence at or after `from` that starts at or before
  // `last_start`; npos when there is none.
  size_t Find(const Key& m, size_t from, size_t last_start = std::string::npos) const;
  // Last occurrence that ends at or before `bound`; npos when absent.
  size_t FindLast(const Key& m, size_t bound) const;
  // Where the first of two markers starts (npos: neither) and whether it
  // is marker 1.
  size_t FindFirstOf(const Key& marker1, const Key& marker2, bool& first) const;
  void Cut(size_t from, size_t to, wxString& out) const;
  // The field from `from` to `to` as a number: blanks around it and commas
  // in it are dropped, nothing else may be there. With commas_first the
  // commas go before the blanks are trimmed.
  bool FieldULong(size_t from, size_t to, bool commas_first, unsigned long& number) const;
  // Finds the marker from the position and moves past it; `found` gets its start.
  bool Advance(const Key& marker, size_t& found);
  // Keeps the text from the position up to `at` as skipped and moves to `next`.
  void SkipTo(size_t at, size_t next);
  // Search end for the backward readers: the character before the limit, or
  // the last character. False when the limit is missing or nothing precedes it.
  bool SearchEnd(const Key& limit, size_t& end) const;
  void Load(bool case_sensitive);

  struct State {
    size_t position;
    size_t previous;
    size_t skip_from;
    size_t skip_to;
    wxString frozen;  // the skipped text when it is no range of the text
  };
  State Save() const;
  void Restore(const State& s);

  // The text scanned: `own_`, or the characters the scanner was lent (then
  // GetData() copies them on demand).
  const wchar_t* Chars() const { return lent_ != nullptr ? lent_ : own_.wx_str(); }
  wxString own_;
  const wchar_t* lent_ = nullptr;
  size_t length_ = 0;
  mutable wxString lent_copy_;
  mutable bool lent_copy_made_ = false;
  // One byte per character of the text, positions shared with it: ASCII
  // as it is (lower-cased when case-insensitive), every other character
  // folded to a byte from 0x80 up. Searching bytes is four times less
  // memory to walk than searching the wide text.
  mutable std::string search_;
  mutable bool search_made_ = false;
  // The search bytes of a piece of another scanner's text, in place.
  const char* lent_bytes_ = nullptr;
  // The skipped text is a range; its copy is made when asked for. Cutting
  // the text before the range's end freezes the copy (range kFrozen).
  static constexpr size_t kFrozen = static_cast<size_t>(-1);
  size_t skip_from_ = 0;
  size_t skip_to_ = 0;
  mutable wxString skipped_;
  mutable bool skipped_made_ = true;
  size_t previous_ = 0;
  size_t position_ = 0;
  bool case_sensitive_ = true;
};
