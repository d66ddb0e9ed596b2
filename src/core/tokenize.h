#pragma once
// Splits texts into words for word matching (item titles and descriptions,
// word-sequence patterns of expressions).
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Fixed delimiter groups; a character outside every group is a word character.
extern const wxString cc_ws;
extern const wxString cc_ascsym;
extern const wxString cc_mdelim;
extern const wxString cc_latin1;
extern const wxString cc_greek;
extern const wxString cc_armenian;
extern const wxString cc_hebrew;
extern const wxString cc_arab;
extern const wxString cc_devanag;
extern const wxString cc_thai;
extern const wxString cc_ethiopic;
extern const wxString cc_unispaces;
extern const wxString cc_unidash;
extern const wxString cc_uniquot;
extern const wxString cc_unibdot;
extern const wxString cc_moredelims;
extern const wxString cc_moredelims2;
extern const wxString cc_currsymb1;
extern const wxString cc_currsymb2;
extern const wxString cc_currsymb3;

// Unions of the groups above.
extern const wxString cc_mlatdelims;
extern const wxString cc_unidelims;
extern const wxString cc_mostdelims;  // "*" and "?" stay inside words
extern const wxString cc_alldelims;   // "*" and "?" split words too

// The words of a text, split once for any number of word and substring
// tests. With `split_at_wildcards` false, "*" and "?" stay in words as
// pattern wildcards ("*?" is normalised to "?*" and "**" to "*" first).
// The folded text and the word places are made on first use; folding keeps
// every character in its place, so a word's place fits both texts.
class vxTextWords {
 public:
  struct Place {
    size_t start;
    size_t length;
  };

  vxTextWords(const wxString& text, bool split_at_wildcards);
  vxTextWords(const vxTextWords&) = delete;
  vxTextWords& operator=(const vxTextWords&) = delete;

  // The text as split (normalised when wildcards stay in words).
  const std::wstring& Text() const { return text_; }
  // The text lower-cased by FoldChar.
  const std::wstring& Folded();
  const std::vector<Place>& Places() {
    if (!split_) Split();
    return places_;
  }
  size_t Count() { return Places().size(); }
  std::wstring_view Word(size_t i) { return View(text_, Places()[i]); }
  std::wstring_view FoldedWord(size_t i) { return View(Folded(), Places()[i]); }
  // A key per word (of the folded words when asked), so that a word test
  // mostly compares two numbers; equal words have equal keys.
  const std::vector<uint32_t>& Keys(bool folded) {
    if (!split_) Split();
    return keys_[folded ? 1 : 0];
  }
  static uint32_t Key(std::wstring_view word);

 private:
  // Word places and both key lists in one pass.
  void Split();
  static std::wstring_view View(const std::wstring& text, const Place& at) {
    return std::wstring_view(text.data() + at.start, at.length);
  }

  std::wstring text_;
  std::wstring folded_;
  std::vector<Place> places_;
  std::vector<uint32_t> keys_[2];  // as written, folded
  bool split_at_wildcards_;
  bool folded_made_ = false;
  bool split_ = false;
};
