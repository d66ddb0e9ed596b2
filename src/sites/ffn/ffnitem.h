#pragma once
// The FFN story record: one entry of a FanFiction listing page (or of an
// author's story list), its record lines in saved results, its text,
// display and template forms, and the fic extract the downloader takes.
#include <wx/datetime.h>
#include <wx/string.h>

#include <memory>

#include "core/genericfanfic.h"

class vxAuthorInfo;
class vxFFNSCategory;
class vxFicExtract;
class vxFileReader;
class vxSkeletonParser;
class wxTextFile;

class vxFFNItemCore : public vxGenericFanfic2 {
 public:
  vxFFNItemCore();

  const wxDateTime& GetPublished() const { return published; }
  bool IsUpdated() const { return updated_flag; }
  // 'K', '+' (K+), 'T' or 'M'.
  wxChar GetRating() const { return rating; }
  unsigned long GetFavs() const { return favs; }
  const wxString& GetCharacter() const { return characters; }
  const wxString* CharacterList() const override { return &characters; }
  const wxString& GetGenres() const { return genres; }
  const wxString& GetLanguage() const { return language; }
  unsigned long GetAuthorID() const { return author_id; }

  // Record lines after the middle line: language and counts; flags and
  // dates; rating, characters and author; then the site's extra line.
  bool AddRestToFile(wxTextFile* file) const override;
  bool ReadRestFromFile(vxFileReader* reader) override;

  wxString ToText() const override;
  wxString ToDisplayHTML() const override;
  void ProcessDescription() override {}
  wxString MakeAuthorUrl() const override;
  vxFicExtract* MakeExtract() const override;
  bool LoadIntoExtract(vxFicExtract* extract) const override;

  virtual bool GetLinkTitle() = 0;
  virtual bool AddExtraStuff(wxTextFile* file) const = 0;
  virtual bool ReadExtraStuff(vxFileReader* reader) = 0;

  // Steps of the entry parse over the record's scanner; the author-page
  // parser of the saved-results updater calls them one by one too. Each
  // sets the parse place and, on failure, the message.
  bool ExtractDescription();
  bool Rating2Words();
  bool Dates_and_Completion();

 protected:
  // Sets the parse error and returns false.
  bool PError(const wxString& place, const wxString& message);
  // "K+" for '+', else the letter.
  wxString RatingText() const;
  // Append the " - Updated: ... - Favs: n" and " - Genres: ... - Complete"
  // parts shared by the text and display forms.
  void AppendInfoLine(wxString& text) const;
  void AppendTagLine(wxString& text) const;
  void CopyFFNFields(const vxFFNItemCore* source);

  wxString language;
  wxString genres;
  bool updated_flag = false;
  wxDateTime published;
  wxChar rating = 0;
  wxString characters;
  unsigned long author_id = 0;
  unsigned long favs = 0;
};

class vxFFNItem : public vxFFNItemCore {
 public:
  vxFFNItem() = default;
  vxFFNItem(const vxFFNItem& source);
  vxFFNItem& operator=(const vxFFNItem&) = delete;

  wxString GetTypeID() const override { return "FFNItem"; }
  bool LoadValues(vxSkeletonParser* parser) const override;
  bool GetLinkTitle() override;
  // The extra line: the update status, always written as "0".
  bool AddExtraStuff(wxTextFile* file) const override;
  bool ReadExtraStuff(vxFileReader* reader) override;

  // Parses one listing entry; false with the parse error set otherwise.
  bool SetFromString(const wxString& entry, vxFFNSCategory* category);
  // The same for the entry the (case-insensitive) scanner reads: a listing
  // reads its entries as pieces of its page.
  bool SetFromScanner(std::unique_ptr<vxStringParser> entry, vxFFNSCategory* category);
  bool SetCatLink(vxFFNSCategory* category);
  vxFFNSCategory* GetCatLink() const { return cat_link; }
  wxString GetCatString() const;
  // A new author record the caller owns.
  vxAuthorInfo* GetAuthorInfo() const;
  // Takes the changing fields of a newer copy of the same story.
  bool UpdateFromObj(const vxFFNItemCore* newer);
  bool UpdateWordcount(const vxFFNItemCore* other);

 private:
  vxFFNSCategory* cat_link = nullptr;  // not owned
};
