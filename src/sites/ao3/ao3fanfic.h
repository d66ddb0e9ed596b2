#pragma once
// One work of an AO3 works listing: the blurb parser, the work's fandoms as
// entries of the AO3 catalogue, its text, display and template forms, its
// record lines and its fic extract.
#include <wx/string.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/genericfanfic.h"
#include "core/stringparser.h"
#include "sites/catalog/gencatmanager.h"

class vxAO3_Category;
class vxFicExtract;
class vxFileReader;
class vxSkeletonParser;
class wxTextFile;

class vxAO3Fanfic : public vxGenericFanfic2 {
 public:
  // A work without a catalogue knows only its listing fandom and reads no
  // record.
  vxAO3Fanfic() = default;
  // The work resolves its fandoms in the catalogue (the one its search is
  // bound to) and keeps it alive for its fandom pointers.
  explicit vxAO3Fanfic(vxGen_CatHolderPtr catalogue) : catalogue_(std::move(catalogue)) {}

  wxString GetTypeID() const override { return "AO3Fanfic"; }
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;
  wxString ToText() const override;
  wxString ToDisplayHTML() const override;
  bool LoadValues(vxSkeletonParser* parser) const override;
  void ProcessDescription() override;
  wxString MakeAuthorUrl() const override { return author_url; }
  vxFicExtract* MakeExtract() const override;
  bool LoadIntoExtract(vxFicExtract* extract) const override;
  // Rating, orientation, warning letters, estimated parts, kudos; then
  // characters, relationships and extra tags.
  bool AddExtraStuff(wxTextFile* file) const;
  bool ReadExtraStuff(vxFileReader* reader);

  // Parses one blurb read from the listing of listing_fandom (not null, one
  // of the work's catalogue).
  // After a failure the scanner stays for GetParseError until ClearParse.
  bool SetFromString(const wxString& blurb, const vxAO3_Category* listing_fandom);
  // The same for the blurb the (case-insensitive) scanner reads: a listing
  // reads its blurbs as pieces of its page.
  bool SetFromScanner(std::unique_ptr<vxStringParser> blurb, const vxAO3_Category* listing_fandom);

  wchar_t GetRating() const { return rating; }
  wchar_t GetOrientation() const { return orientation; }
  wchar_t GetWarnflag() const { return warnflag; }
  const wxString& GetWarntag() const { return warntags; }
  bool TestWarntag(wchar_t letter) const { return warntags.Find(letter) != wxNOT_FOUND; }
  unsigned long GetKudos() const { return kudos; }
  int GetEstimatedParts() const { return est_partcount; }
  const wxString& GetRelationships() const { return relationships; }
  const wxString& GetCharacters() const { return characters; }
  const wxString* CharacterList() const override { return &characters; }
  const wxString& GetExtraTags() const { return extratags; }
  size_t FandomCount() const { return fandoms.size(); }
  // The fandom's name; empty past the end.
  wxString GetFandom(size_t index) const;
  const vxAO3_Category* FandomAt(size_t index) const { return index < fandoms.size() ? fandoms[index] : nullptr; }
  wxString GetFandoms() const;
  unsigned long GetSeriesIndex() const { return series_index; }
  const wxString& GetSeriesName() const { return series_name; }
  const wxString& GetSeriesUrl() const { return series_url; }

  wxString RatingToString() const;
  wxString OrientToString() const;
  wxString WarnToString() const;

 private:
  bool PError(const wxString& message);
  bool ParseStart();
  // `scan` reads the fandom block.
  void ParseFandoms(vxStringParser scan);
  bool ParseMiddle();
  bool ParseTags();
  bool ParseEnd();
  // The fandom names HTML-escaped, joined by ", ".
  wxString HtmlFandoms() const;
  void AppendInfoLine(wxString& text, bool kudos_always) const;

  wchar_t rating = '_';
  wchar_t orientation = '_';
  wchar_t warnflag = '_';
  wxString warntags;
  int est_partcount = -1;
  unsigned long kudos = 0;
  wxString relationships;
  wxString characters;
  wxString extratags;
  vxGen_CatHolderPtr catalogue_;
  // Point into catalogue_; the first is the listing's.
  std::vector<const vxAO3_Category*> fandoms;
  unsigned long series_index = 0;
  wxString series_name;
  wxString series_url;
};
