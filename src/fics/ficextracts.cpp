/*
 * Builds the HPF and MMO addresses from the site base, the fic and author ids and the stored
 * chapter ids. MMO also carries its url name part into the skeleton parser and into and out of the
 * block text.
 */
#include "fics/ficextracts.h"

#include <wx/debug.h>

#include "core/recordio.h"
#include "core/skelparser.h"
#include "fics/fichosts.h"

std::unique_ptr<vxFicExtract> vxFicExtract_HPF::Clone() const { return vxCloneExtract(*this); }

wxString vxFicExtract_HPF::FirstUrl() const {
  return wxString::Format("%s/viewstory.php?psid=%lu", ficsite::HPFBase(), fic_id);
}

wxString vxFicExtract_HPF::MakeUrl(unsigned long n) const {
  // Chapters count from 1: chapter 3 uses chapterids[2]; for a chapter HasChapter refuses, the
  // check reports and an empty text is returned.
  wxCHECK_MSG(HasChapter(n), wxString(), "no such chapter");
  return wxString::Format("%s/viewstory.php?chapterid=%lu", ficsite::HPFBase(),
                          static_cast<unsigned long>(chapterids[n - 1]));
}

wxString vxFicExtract_HPF::MakeAuthlink() const {
  return wxString::Format("%s/viewuser.php?showuid=%lu", ficsite::HPFBase(), author_id);
}

std::unique_ptr<vxFicExtract> vxFicExtract_MMO::Clone() const { return vxCloneExtract(*this); }

wxString vxFicExtract_MMO::FirstUrl() const {
  return wxString::Format("%s/fanfic/s/%s/%lu", ficsite::MMOBase(), url_name_part, fic_id);
}

wxString vxFicExtract_MMO::MakeUrl(unsigned long n) const {
  wxCHECK_MSG(HasChapter(n), wxString(), "no such chapter");
  // Two ids in one address: the fic id comes before the chapter id, both after the url name part.
  return wxString::Format("%s/fanfic/c/%s/%lu/%lu", ficsite::MMOBase(), url_name_part, fic_id,
                          static_cast<unsigned long>(chapterids[n - 1]));
}

wxString vxFicExtract_MMO::MakeAuthlink() const {
  return wxString::Format("%s/user_info.php/%lu", ficsite::MMOBase(), author_id);
}

void vxFicExtract_MMO::LoadEvenMoreValues(vxSkeletonParser* parser) const {
  wxCHECK_RET(parser, "LoadEvenMoreValues needs a parser");
  parser->AddText("URLCNAMEPART", url_name_part);
}

// The text starts with its own ";" separator before the tag, then the value as BlockValue writes
// it.
wxString vxFicExtract_MMO::EvenMoreTextForm() const { return ";URLCNAMEPART;" + BlockValue(url_name_part); }

// The tag's read decides the result, so a block without URLCNAMEPART makes the MMO record fail to
// read.
bool vxFicExtract_MMO::EvenMoreFromText(vxLineParse* parser) {
  return BlockTag(parser, "URLCNAMEPART", url_name_part);
}
