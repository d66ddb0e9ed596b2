#pragma once
// The FIM story record: one story card of a FIM listing page (or of a
// story's own page), its record lines in saved results, its text, display
// and template forms, and the fic extract the downloader takes.
#include <wx/datetime.h>
#include <wx/string.h>

#include <memory>

#include "core/genericfanfic.h"

class vxFicExtract;
class vxFicExtract_FIM;
class vxFileReader;
class vxSkeletonParser;
class wxTextFile;

// Reads "12th Oct 2017" (day with its two-letter suffix, English month
// abbreviation, year) into date at 00:00; false for any other form.
bool ParseFIMDate(const wxString& text, wxDateTime& date);

class vxFIM_Fanfic : public vxGenericFanfic3 {
 public:
  vxFIM_Fanfic() = default;

  wxString GetTypeID() const override { return "FIM_Fanfic"; }
  wxString ToText() const override;
  wxString ToDisplayHTML() const override;
  bool LoadValues(vxSkeletonParser* parser) const override;
  void ProcessDescription() override;
  wxString MakeAuthorUrl() const override;
  vxFicExtract* MakeExtract() const override;
  bool LoadIntoExtract(vxFicExtract* extract) const override;
  // Characters; rating name, likes, dislikes, published; short summary.
  bool AddExtraStuff(wxTextFile* file) const override;
  bool ReadExtraStuff(vxFileReader* reader) override;
  // The title is plain text here: escaped for HTML.
  wxString HtmlName() const override;

  // Parses one story card; withAuthor also takes the author from it (list
  // pages). False with the parse error set; a card without chapters also
  // sets the discard flag.
  bool SetFromString(const wxString& card, bool withAuthor);
  // The extract of a story's own page (author from the page header), or
  // null; the reasons go to the step log.
  std::unique_ptr<vxFicExtract_FIM> ExtractFromString(const wxString& page);

  unsigned long GetThumbs(bool down) const { return down ? dislikes : likes; }
  wxString GetCharacters() const { return characters; }
  wxString GetRating() const { return rating_name; }
  wxString GetShortSummary() const { return short_summary; }
  const wxDateTime& GetPublished() const { return published; }

 private:
  bool PError(const wxString& message);
  // An author link as taken from the page, or empty (logged at the step)
  // when it holds what no link may hold.
  wxString SafeLink(const wxString& link, int step) const;
  bool ReadThumbs(const wxString& marker, unsigned long& value, const wxString& notNumber);
  bool ReadAuthor();
  bool ReadTags();
  bool ReadChapters(wxDateTime& latest);
  // False for a published date past what a date holds.
  bool ReadDates(const wxDateTime& latest);
  // " - Rating: ... - Words: n" shared by the text and display forms.
  wxString InfoLine() const;

  wxString characters;
  unsigned long likes = 0;
  unsigned long dislikes = 0;
  wxString rating_name;
  wxDateTime published;
  wxString short_summary;
};
