#pragma once
// The fic extract: the small record that describes one downloadable story,
// and its text form (the information block written into downloaded files).
#include <wx/datetime.h>
#include <wx/object.h>
#include <wx/string.h>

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

// Splits an information line; the caller owns the parser. Null when the
// FICTYPE tag names no known site (no tag at all means FFN).
vxLineParse* ParseExtractSource(const wxString& text, vx_FICTYPE& type);
