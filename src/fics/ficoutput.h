#pragma once
// Splitting a fic's rendered parts into files by a size guide, and the
// files' names and writing.
#include <wx/arrstr.h>
#include <wx/object.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class vxSkeletonParser;
class vxSkeletonFicPart;

class vxFanficSplitter : public wxObject {
 public:
  // The guide in KB; at least 1.
  explicit vxFanficSplitter(unsigned long sizeguide);
  vxFanficSplitter(const vxFanficSplitter&) = delete;
  vxFanficSplitter& operator=(const vxFanficSplitter&) = delete;

  void AddParts(const wxString& rendered);
  // The number of files; 0 when there is no part or every part is empty.
  unsigned long CalculateSplit();
  // First (or last) part index of file n, 1-based; 0 outside the files.
  unsigned long GetFileIndex(unsigned long n, bool first) const;
  // Rendered part i (1-based), or an empty text.
  wxString GetPart(unsigned long i) const;
  unsigned long PartCount() const { return static_cast<unsigned long>(sizes.size()); }

 private:
  std::unique_ptr<wxArrayString> rendered;
  std::vector<float> sizes;
  unsigned long sizeguide;
  unsigned long filecount = 0;
  std::vector<uint32_t> filestarts;
};

class vxFD_OutStuff : public wxObject {
 public:
  vxFD_OutStuff(std::unique_ptr<vxSkeletonParser> parser, const vxSkeletonFicPart* skeleton);
  ~vxFD_OutStuff() override;
  vxFD_OutStuff(const vxFD_OutStuff&) = delete;
  vxFD_OutStuff& operator=(const vxFD_OutStuff&) = delete;

  bool CheckOk() const { return parser && skeleton; }
  vxSkeletonParser* Parser() const { return parser.get(); }
  const vxSkeletonFicPart* Skeleton() const { return skeleton; }

  // Names the files: base + ".html" for one, else base + "_" + number +
  // ".html"; false for no file or an empty base.
  bool SetNameInfo(const wxString& base, const wxString& folder, unsigned long count);
  bool GetFilename(wxString& out, unsigned long n) const;
  // Where file n goes: the folder and the bare name.
  wxString GetPath(unsigned long n) const;
  // n zero-padded to the digits of the file count.
  wxString FormatNumber(unsigned long n) const;
  // The skeleton piece filled with the parser's values.
  wxString MakeResult(const wxString& piece);
  bool StartNewFile();
  bool AddToFile(const wxString& text);
  // Writes the open file through a temporary file and a rename; false,
  // with the reason in GetError(), when that fails.
  bool CloseFile();
  void ClearFiles();
  const wxString& GetError() const { return error; }

 private:
  std::unique_ptr<vxSkeletonParser> parser;
  const vxSkeletonFicPart* skeleton;
  wxString openfile;  // the open file's text
  bool fileopen = false;
  unsigned long started = 0;
  std::unique_ptr<wxArrayString> filenames;
  bool namesset = false;
  wxString filebase;
  wxString outfolder;
  unsigned long filecount = 0;
  wxString error;
};
