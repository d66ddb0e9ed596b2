#pragma once
// AO3 chapter pages: the work's first page makes the work's record and part
// 1, every further chapter page one part. A page that fails is kept in
// "mainfile.html" (first page) or "errstring.html" (chapter page) in the
// working folder, to see what the site sent.
#include <memory>

#include "fics/ficpart.h"

class vxFicExtract_AO3;
namespace ao3markup {
struct Marker;
}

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
  std::nullptr_t FParseError(const wxString& msg, const wxString& detail);
  bool HandleChapters(const wxString& navigation);
  // The notes of every notes block from the scanner's position up to the
  // text's heading at `text`, in page order (from the module block on,
  // when one is given; none without it).
  wxString NotesBefore(const ao3markup::Marker* module, size_t text) const;
  // The notes of every notes block from the scanner's position to the end
  // of the work, in page order: the chapter's end notes, then the work's.
  wxString NotesAfter();
  // The notes of every notes block in [from, to) of the page, apart: each
  // its users' quote, read whole by the quote's nesting, its blocks
  // balanced; blocks inside quotes are the users' own. A block whose notes
  // cannot be read says so in their place.
  wxString NotesIn(size_t from, size_t to) const;
  // Fails the page when its own links name no work, or one other than the
  // one asked for (nothing asked: the one they name first).
  bool CheckOwnWork(size_t nav_from, size_t nav_end, unsigned long asked);
  void PartProcessing(const wxString& body);

  std::unique_ptr<vxFicExtract_AO3> extract;
  wxString notesbefore;
  wxString notesafter;
};
