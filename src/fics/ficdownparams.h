#pragma once
// What one fic download or update run is given: file-name base, size guide,
// the fic skeleton (a copy taken at the start, so editing the skeletons
// meanwhile changes nothing), the folder, the site, the first URL and the
// fic record. It also holds the run's fic object, so everything of a run is
// freed together once the worker's exit notice has arrived.
#include <wx/object.h>
#include <wx/string.h>

#include <memory>

#include "core/ficextract.h"

class vxFanfic;
class vxSkeletonFicPart;

class vxFicDownParams : public wxObject {
 public:
  vxFicDownParams(const wxString& base, unsigned long sizeguide, const vxSkeletonFicPart& skeleton);
  ~vxFicDownParams() override;
  vxFicDownParams(const vxFicDownParams&) = delete;
  vxFicDownParams& operator=(const vxFicDownParams&) = delete;

  wxString fname_base;
  unsigned long sizeguide;
  std::unique_ptr<vxSkeletonFicPart> fic_skeleton;
  wxString indir;
  vx_FICTYPE fic_type = vxft_FFN;
  bool check_completed = false;
  wxString first_url;
  // The fic's record once known: the fic object's (borrowed).
  vxFicExtract* extract_data = nullptr;
  // The record a run from a search result starts with; the fic object
  // takes it over.
  std::unique_ptr<vxFicExtract> start_extract;
  // Name the files after the title page 1 gives.
  bool titlebase = false;
  // The run's fic object, made by the thread.
  std::unique_ptr<vxFanfic> fanfic;
};
