#include "fics/ficblock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/strconv.h>

#include <string>
#include <vector>

#include "core/dirnames.h"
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

namespace {
// The listing's walk: by bytes, never through a link.
class HtmlWalk {
 public:
  HtmlWalk(wxArrayString& found, wxArrayString& left, const std::function<bool()>& stop)
      : files_(found), refused_(left), stopped_(stop) {}

  // False when stopped. The root is the user's pick and may be a link;
  // below it a folder replaced by a link since its lstat is not entered.
  bool Folder(const std::string& dir, bool root) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (root ? 0 : O_NOFOLLOW));
    DIR* handle = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!handle) {
      if (fd >= 0) ::close(fd);
      refused_.Add(Shown(dir) + "/");
      return true;
    }
    std::vector<std::string> names;
    // A folder read only in part: what was read is listed, the folder
    // named.
    if (vxReadDirNames(handle, names) != 0) refused_.Add(Shown(dir) + "/");
    ::closedir(handle);
    std::vector<std::string> folders, html;
    for (const std::string& name : names) {
      if (stopped_ && stopped_()) return false;
      const std::string path = dir + "/" + name;
      struct stat st;
      if (::lstat(path.c_str(), &st) != 0) {
        // It may be a folder of fics: unseen, so named.
        refused_.Add(Shown(path));
        continue;
      }
      if (S_ISDIR(st.st_mode))
        folders.push_back(path);
      else if (S_ISREG(st.st_mode) && IsHtml(name))
        html.push_back(path);
    }
    for (const std::string& folder : folders)
      if (!Folder(folder, false)) return false;
    for (const std::string& path : html) {
      const wxString named(path.c_str(), *wxConvFileName);
      if (!named.empty() && std::string(named.fn_str()) == path)
        files_.Add(named);
      else
        refused_.Add(Shown(path));
    }
    return true;
  }

 private:
  // The extension after the last dot, as wxFileName takes it (a leading
  // dot starts a hidden name, not an extension).
  static bool IsHtml(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ext = name.substr(dot + 1);
    return ext == "html" || ext == "htm";
  }
  static wxString Shown(const std::string& path) {
    return wxString(path.c_str(), wxMBConvUTF8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL));
  }

  wxArrayString& files_;
  wxArrayString& refused_;
  const std::function<bool()>& stopped_;
};
}  // namespace

bool vxListHtmlFiles(const wxString& folder, wxArrayString& files, wxArrayString& refused,
                     const std::function<bool()>& stopped) {
  if (folder.empty() || !wxDir::Exists(folder)) return true;
  std::string root(folder.fn_str());
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  HtmlWalk walk(files, refused, stopped);
  return walk.Folder(root, true);
}
