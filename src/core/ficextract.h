#pragma once
// The fic extract: the small record that describes one downloadable story,
// and its text form (the information block written into downloaded files).
#include <wx/datetime.h>
#include <wx/object.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class wxArrayString;
class vxLineParse;
class vxSkeletonParser;

// Opens the information block inside a downloaded fic file.
extern const wxString STARTINFO_HEADER;

enum vx_FICTYPE {
  vxft_FFN = 0,
  vxft_AO3 = 1,
  vxft_MMO = 2,
  vxft_FIM = 3,
  vxft_HPF = 4,
};

wxString Fictype2String(vx_FICTYPE type);
// True and sets the type when the word is exactly one of the site words.
bool String2FicType(const wxString& word, vx_FICTYPE& out);

class vxFicExtract : public wxObject {
 public:
  vxFicExtract();
  ~vxFicExtract() override;
  // A copy for another owner (a download run); the copy holds no source files.
  virtual std::unique_ptr<vxFicExtract> Clone() const = 0;

  virtual wxString MakeUrl(unsigned long n) const = 0;
  virtual wxString FirstUrl() const = 0;
  virtual wxString MakeAuthlink() const = 0;
  virtual vx_FICTYPE GetFicType() const = 0;
  virtual void LoadMoreValues(vxSkeletonParser* parser) const = 0;
  virtual wxString MoreTextForm() const = 0;
  virtual bool MoreFromText(vxLineParse* parser) = 0;

  wxString MakeTextForm() const;
  void LoadCoreValues(vxSkeletonParser* parser) const;
  // Fills the extract from a split information line; false at the first
  // mandatory tag that is missing or unreadable.
  bool GetFromParse(vxLineParse* parser);

  // A value as the information block writes it: record-escaped, with '>'
  // escaped too so that no value can close the comment early.
  static wxString BlockValue(const wxString& text);
  // The value that follows a tag. The block's fields alternate tag, value;
  // a line that reads so is read by tag position and unescaped, so no value
  // can pose as a tag. Any other line (an older block whose title held ';')
  // is read by the first field equal to the tag, as it stands.
  static bool BlockTag(vxLineParse* parser, const wxString& tag, wxString& value);
  static bool BlockTagS(vxLineParse* parser, const wxString& tag, unsigned long& value);

  unsigned long fic_id = 0;
  unsigned long part_count = 0;
  wxString fic_title;
  wxString author_name;
  wxDateTime updated_date;
  wxString fname_core;
  bool completed = false;
  unsigned long author_id = 0;
  // Set, filled and freed only by the downloaded-fic updater.
  wxArrayString* source_files = nullptr;

 private:
  wxString UpdatedText() const;
};

// The copy a record's Clone gives: every field, but no source files.
template <class T>
std::unique_ptr<vxFicExtract> vxCloneExtract(const T& extract) {
  auto copy = std::make_unique<T>(extract);
  copy->source_files = nullptr;
  return copy;
}

// Splits an information line; the caller owns the parser. Null when the
// FICTYPE tag names no known site (no tag at all means FFN).
// The record of a site whose part URLs need the site's chapter ids (HPF,
// MMO, AO3).
class vxFicExtract_cids : public vxFicExtract {
 public:
  void LoadMoreValues(vxSkeletonParser* parser) const override;
  // ";CHAPTER_IDS;" + the ids joined by ",", then the site's own tail.
  wxString MoreTextForm() const override;
  // CHAPTER_IDS is mandatory; an empty value is an empty list.
  bool MoreFromText(vxLineParse* parser) override;

  virtual void LoadEvenMoreValues(vxSkeletonParser* parser) const = 0;
  virtual wxString EvenMoreTextForm() const = 0;
  virtual bool EvenMoreFromText(vxLineParse* parser) = 0;

  // True when n is a chapter of the list (1-based).
  bool HasChapter(unsigned long n) const { return n >= 1 && n <= chapterids.size(); }
  wxString JoinedIds() const;

  // The site's chapter ids in part order.
  std::vector<uint32_t> chapterids;
};

vxLineParse* ParseExtractSource(const wxString& text, vx_FICTYPE& type);
