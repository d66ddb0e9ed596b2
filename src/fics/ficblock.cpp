#include "fics/ficblock.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "core/recordio.h"
#include "fics/fanfic.h"
#include "fics/ficextracts.h"
#include "sites/ao3/ao3ficextract.h"
#include "sites/ffn/ffnficextract.h"
#include "sites/fim/fimficextract.h"

bool vxFindInfoBlock(const wxString& text, wxString& block) {
  const wxString opener = "<!--\n" + STARTINFO_HEADER;
  const size_t start = text.find(opener);
  if (start == wxString::npos) return false;
  const size_t from = start + opener.length();
  const size_t end = text.find("-->", from);
  if (end == wxString::npos) return false;
  block = text.substr(from, end - from);
  return true;
}

std::unique_ptr<vxFicExtract> vxMakeEmptyExtract(vx_FICTYPE type) {
  switch (type) {
    case vxft_FFN: return std::make_unique<vxFicExtract_FFN>();
    case vxft_AO3: return std::make_unique<vxFicExtract_AO3>();
    case vxft_MMO: return std::make_unique<vxFicExtract_MMO>();
    case vxft_FIM: return std::make_unique<vxFicExtract_FIM>();
    case vxft_HPF: return std::make_unique<vxFicExtract_HPF>();
  }
  return nullptr;
}

bool vxIsSafeFileCore(const wxString& core) { return !core.empty() && vxBareFileBase(core) == core; }

namespace {
// The line with every file-name base replaced by a harmless one: whether
// the rest of an unsafe block reads.
wxString WithPlainCore(const vxLineParse& parser) {
  wxString line;
  for (size_t i = 0; i < parser.Num(); ++i) {
    if (i > 0) line << ";";
    const bool core = i > 0 && parser.Get(i - 1) == "FNAMECORE";
    line << (core ? wxString("x") : parser.Get(i));
  }
  return line;
}

std::unique_ptr<vxFicExtract> ReadLine(const wxString& line) {
  vx_FICTYPE type = vxft_FFN;
  std::unique_ptr<vxLineParse> parser(ParseExtractSource(line, type));
  if (!parser) return nullptr;
  std::unique_ptr<vxFicExtract> extract = vxMakeEmptyExtract(type);
  if (!extract || !extract->GetFromParse(parser.get())) return nullptr;
  return extract;
}
}  // namespace

std::unique_ptr<vxFicExtract> vxReadInfoBlock(const wxString& block, vxBlockRead& how) {
  how = vxBlockRead::vxbr_UNREADABLE;
  const wxString line = wxString(block).Trim(true).Trim(false);
  std::unique_ptr<vxFicExtract> extract = ReadLine(line);
  if (extract && vxIsSafeFileCore(extract->fname_core)) {
    how = vxBlockRead::vxbr_OK;
    return extract;
  }
  // The reader refuses a base that leaves the folder; the fic is still
  // named in the report.
  vxLineParse parser(line);
  wxString core;
  if (!vxFicExtract::BlockTag(&parser, "FNAMECORE", core) || vxIsSafeFileCore(core)) return nullptr;
  if (!extract) extract = ReadLine(WithPlainCore(parser));
  if (!extract) return nullptr;
  extract->fname_core = core;
  how = vxBlockRead::vxbr_UNSAFENAME;
  return extract;
}

wxArrayString vxListHtmlFiles(const wxString& folder) {
  wxArrayString files;
  wxLogNull quiet;
  if (folder.empty() || !wxDir::Exists(folder)) return files;
  wxArrayString all;
  wxDir::GetAllFiles(folder, &all, "*.*", wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
  for (const wxString& path : all) {
    const wxString ext = wxFileName(path).GetExt();
    if (ext == "html" || ext == "htm") files.Add(path);
  }
  return files;
}
