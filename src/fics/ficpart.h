#pragma once
// One chapter page of a downloaded fic: its name, its cleaned HTML text and
// its place in the fic, parsed by the site's subclass. The FFN chapter
// parser lives here too; the other sites' in ficpartsites.h and ficpartao3.h.
#include <wx/object.h>
#include <wx/string.h>

#include <memory>
#include <vector>

#include "core/stringparser.h"

class wxDateTime;
class vxSkeletonParser;
class vxFicExtract_FFN;

class vxFicPart : public wxObject {
 public:
  vxFicPart() = default;
  ~vxFicPart() override;
  vxFicPart(const vxFicPart&) = delete;
  vxFicPart& operator=(const vxFicPart&) = delete;

  bool IsValid() const { return validdata; }
  const wxString& GetErr() const { return errortext; }
  const wxString& GetName() const { return partname; }
  const wxString& GetText() const { return parttext; }
  unsigned long GetPartCount() const { return partcount; }
  unsigned long GetIndex() const { return partindex; }
  // The author's notes blocks the page held, and where among them notes
  // could not be read ("chapter 4, end notes"), in page order.
  unsigned long GetNoteCount() const { return notemodules_; }
  const std::vector<wxString>& GetUnreadNotes() const { return unreadnotes_; }
  // FICPART_NAME, FICPART_TEXT, FICPART_INDEX and FICPART_LABEL ("Part12").
  void LoadCoreValues(vxSkeletonParser* parser) const;

 protected:
  virtual bool SetFromStringCore() = 0;
  // Parses the page with a case-insensitive scanner.
  bool SetFromString(const wxString& page);
  // The constructors' parse: logs the error text under `place` on failure.
  void ParseAndLog(const wxString& page, const wxString& place);
  // Invalid with the message; drops the scanner; false.
  bool SetParseError(const wxString& msg);
  // A whole unsigned decimal number, blanks around it allowed.
  static bool ReadNumber(const wxString& text, unsigned long& value);
  // The text from the scanner's position up to the marker (moving past it),
  // or up to the end of the page when the marker is missing.
  static wxString UpToOrEnd(vxStringParser& scan, const wxString& marker);

  wxString partname;
  wxString parttext;
  unsigned long partcount = 0;
  unsigned long partindex = 0;
  bool validdata = false;
  wxString errortext = "Not started yet";
  std::unique_ptr<vxStringParser> sparser;
  unsigned long notemodules_ = 0;
  std::vector<wxString> unreadnotes_;
};

// A date that fills the whole text in the given format, at midnight.
bool vxParsePageDate(const wxString& text, const wxString& format, wxDateTime& out);
// The text without a trailing "</div>" (when it has one), trimmed.
wxString vxDropClosingDiv(const wxString& body);

// A page names its own story in its script; a site may answer with
// another story's pages, so a page of another story than the one asked for
// fails, naming both.
class vxFicPart_FFN : public vxFicPart {
 public:
  vxFicPart_FFN() = default;
  // asked: the story the page must be of (0: any).
  explicit vxFicPart_FFN(const wxString& page, unsigned long asked = 0);
  // The fic's record from chapter 1's page, the part then holding chapter
  // 1; null, with the reason as error text, when the page does not parse,
  // is not chapter 1, or is not of the story askedurl (when given) names.
  std::unique_ptr<vxFicExtract_FFN> FirstFromString(const wxString& page, const wxString& askedurl = wxString());

  unsigned long GetStoryId() const { return storyid; }

 protected:
  bool SetFromStringCore() override;

 private:
  bool PartsProcessing();
  bool DateAndCompletion(vxFicExtract_FFN& extract);

  unsigned long storyid = 0;
  unsigned long asked_ = 0;  // the story the page must be of; 0: any
};
