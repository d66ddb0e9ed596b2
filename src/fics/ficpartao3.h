#pragma once
// AO3 chapter pages: the work's first page makes the work's record and part
// 1, every further chapter page one part. A page that fails is kept in
// "mainfile.html" (first page) or "errstring.html" (chapter page) in the
// working folder, to see what the site sent.
#include <initializer_list>
#include <memory>

#include "fics/ficpart.h"

class vxFicExtract_AO3;

class vxFicPart_AO3 : public vxFicPart {
 public:
  vxFicPart_AO3() = default;
  explicit vxFicPart_AO3(const wxString& page);
  ~vxFicPart_AO3() override;

  // The work's record from its first page, or null with the reason as
  // error text. askedurl: the address the page was asked for, when known;
  // the work the page's own links name must be its.
  std::unique_ptr<vxFicExtract_AO3> FirstFromString(const wxString& page, const wxString& askedurl = wxString());

 protected:
  bool SetFromStringCore() override;

 private:
  enum class TextRead { kRead, kNoHeading, kFailed };

  std::nullptr_t FParseError(const wxString& msg, const wxString& detail);
  bool HandleChapters(const wxString& navigation);
  // From the scanner's position: the notes before the text (a chapter
  // page's own, not the work's), the text after the first of the headings
  // (a chapter's when `chapter_first` and it is the first), the notes after
  // it up to the work's end; the part's text made of them. kFailed with the
  // reason when the text's end is not found.
  TextRead ReadNotesAndText(std::initializer_list<const char*> headings, bool chapter_first, bool chapter_page,
                            wxString& failure);
  // How a user is told where notes could not be read (a vxAO3Notes place).
  wxString NotesPlace(int place) const;
  // Fails the page when its own links name no work, or one other than the
  // one asked for (nothing asked: the one they name first).
  bool CheckOwnWork(size_t nav_from, size_t nav_end, unsigned long asked);
  void PartProcessing(const wxString& body);

  std::unique_ptr<vxFicExtract_AO3> extract;
  wxString notesbefore;
  wxString notesafter;
};
