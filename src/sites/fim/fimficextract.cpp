/*
 * Builds the site URLs of a FIM story from its id and author. It carries the word count through
 * the parser's WORDCOUNT value and through the ";WORDCOUNT;n" text form that MoreFromText reads
 * back.
 */
#include "sites/fim/fimficextract.h"

#include <wx/debug.h>

#include "core/recordio.h"
#include "core/skelparser.h"
#include "sites/fim/fimhost.h"

wxString vxFicExtract_FIM::MakeUrl(unsigned long n) const {
  wxASSERT_MSG(n >= 1, "parts count from 1");
  // Story 123, part 2: the FIM base followed by "/story/123/2/".
  return FirstUrl() + wxString::Format("%lu/", n);
}

wxString vxFicExtract_FIM::FirstUrl() const {
  return wxString::Format("%s/story/%lu/", fimsite::FIMBase(), fic_id);
}

wxString vxFicExtract_FIM::MakeAuthlink() const { return fimsite::FIMBase() + "/user/" + author_name; }

void vxFicExtract_FIM::LoadMoreValues(vxSkeletonParser* parser) const {
  wxCHECK_RET(parser, "LoadMoreValues needs a parser");
  parser->AddUInt("WORDCOUNT", word_count);
}

wxString vxFicExtract_FIM::MoreTextForm() const { return wxString::Format(";WORDCOUNT;%lu", word_count); }

bool vxFicExtract_FIM::MoreFromText(vxLineParse* parser) {
  wxCHECK_MSG(parser, false, "MoreFromText needs a parser");
  if (!BlockTagS(parser, "WORDCOUNT", word_count)) word_count = 0;
  return true;
}

std::unique_ptr<vxFicExtract> vxFicExtract_FIM::Clone() const { return vxCloneExtract(*this); }
