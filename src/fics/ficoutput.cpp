/*
 * The splitter gathers rendered parts with their sizes and groups consecutive parts into files;
 * the output object names those files and builds each one in memory until it is written. Calls go
 * in order: AddParts for every part, CalculateSplit, SetNameInfo with the count, then
 * StartNewFile, AddToFile and CloseFile for each file in turn. The file being written is always
 * the last one started.
 */
#include "fics/ficoutput.h"

#include <wx/debug.h>
#include <wx/filename.h>

#include <algorithm>
#include <cmath>

#include "core/skeleton.h"
#include "core/skelparser.h"
#include "core/utils.h"

// A guide of 0 becomes 1, so the split never divides by zero.
vxFanficSplitter::vxFanficSplitter(unsigned long guide) : sizeguide(std::max(1ul, guide)) {}

void vxFanficSplitter::AddParts(const wxString& text) {
  if (!rendered) rendered = std::make_unique<wxArrayString>();
  rendered->Add(text);
  // The size is characters over 1024, not UTF-8 bytes.
  sizes.push_back(static_cast<float>(text.length()) / 1024.0f);
}

unsigned long vxFanficSplitter::CalculateSplit() {
  filestarts.clear();
  filecount = 0;
  const size_t parts = sizes.size();
  if (parts == 0) return 0;
  if (parts == 1) {
    filestarts.push_back(1);
    return filecount = 1;
  }
  float sum = 0.0f;
  for (float s : sizes) sum += s;
  // When every part is empty the sum is 0 and no file is made.
  if (!(sum > 0.0f)) return 0;
  const float mean = sum / static_cast<float>(parts);
  // The file count is sum over guide rounded up, scaled up when the mean part is under 7 KB: 10
  // parts of 3.5 KB with guide 10 give 3.5 times 2, so 7 files.
  const float files = std::ceil(std::max(1.0f, 7.0f / mean) * (sum / static_cast<float>(sizeguide)));
  const unsigned long wanted = files > 0.0f ? static_cast<unsigned long>(files) : 0;
  if (wanted == 0) return 0;
  if (wanted == 1) {
    filestarts.push_back(1);
    return filecount = 1;
  }
  // Each file takes parts until its total passes an even share of what is left over the files
  // left, at least one part each: sizes 1,1,1,1 into 2 files give parts 1-3 (3 > 2) and part 4.
  // Running out of parts stops early, so fewer files than wanted can result.
  float remaining = sum;
  size_t next = 0;
  for (unsigned long k = 1; k <= wanted; ++k) {
    if (next >= parts) break;
    filestarts.push_back(static_cast<uint32_t>(next + 1));
    const float share = remaining / static_cast<float>(wanted - k + 1);
    float total = 0.0f;
    do {
      total += sizes[next++];
    } while (!(total > share) && next < parts);
    remaining -= total;
  }
  return filecount = filestarts.size();
}

unsigned long vxFanficSplitter::GetFileIndex(unsigned long n, bool first) const {
  if (n == 0 || n > filecount) return 0;
  if (first) return filestarts[n - 1];
  // A file ends one part before the next one starts; the last file ends at the last part.
  return n == filecount ? static_cast<unsigned long>(sizes.size()) : filestarts[n] - 1ul;
}

wxString vxFanficSplitter::GetPart(unsigned long i) const {
  if (!rendered || i == 0 || i > rendered->GetCount()) return wxString();
  return (*rendered)[i - 1];
}

// ---------------------------------------------------------------- output

vxFD_OutStuff::vxFD_OutStuff(std::unique_ptr<vxSkeletonParser> newparser, const vxSkeletonFicPart* newskeleton)
    : parser(std::move(newparser)), skeleton(newskeleton) {}

vxFD_OutStuff::~vxFD_OutStuff() = default;

bool vxFD_OutStuff::SetNameInfo(const wxString& base, const wxString& folder, unsigned long count) {
  if (count == 0 || base.empty()) return false;
  ClearFiles();
  filebase = base;
  outfolder = folder;
  filecount = count;
  filenames = std::make_unique<wxArrayString>();
  for (unsigned long n = 1; n <= count; ++n)
    filenames->Add(count == 1 ? base + ".html" : base + "_" + FormatNumber(n) + ".html");
  namesset = true;
  return true;
}

bool vxFD_OutStuff::GetFilename(wxString& out, unsigned long n) const {
  if (!namesset || n == 0 || n > filecount) return false;
  out = (*filenames)[n - 1];
  return true;
}

wxString vxFD_OutStuff::GetPath(unsigned long n) const {
  wxString name;
  if (!GetFilename(name, n)) return wxString();
  if (outfolder.empty()) return name;
  return outfolder.EndsWith(wxFileName::GetPathSeparator()) ? outfolder + name
                                                            : outfolder + wxFileName::GetPathSeparator() + name;
}

wxString vxFD_OutStuff::FormatNumber(unsigned long n) const {
  const int width = static_cast<int>(wxString::Format("%lu", filecount).length());
  return wxString::Format("%0*lu", width, n);
}

wxString vxFD_OutStuff::MakeResult(const wxString& piece) {
  wxCHECK_MSG(parser, wxString(), "no skeleton parser");
  parser->SetSkeleton(piece);
  parser->ProduceIntermediate();
  parser->MakeResult();
  return parser->GetResult();
}

bool vxFD_OutStuff::StartNewFile() {
  // One file at a time and no more than were named; started is the open file's 1-based number,
  // which CloseFile uses for its path.
  if (fileopen || !namesset || started >= filecount) return false;
  ++started;
  openfile.clear();
  fileopen = true;
  return true;
}

bool vxFD_OutStuff::AddToFile(const wxString& text) {
  if (!fileopen) return false;
  openfile << text << "\n";
  return true;
}

bool vxFD_OutStuff::CloseFile() {
  if (!fileopen) return false;
  fileopen = false;
  // The text is cleared before the write, so a failed write drops it too.
  const wxScopedCharBuffer bytes = openfile.utf8_str();
  openfile.clear();
  wxString why;
  if (!vxWriteFileSafely(GetPath(started), std::string(bytes.data(), bytes.length()), &why)) {
    error = "Could not write " + GetPath(started) + ": " + why;
    return false;
  }
  return true;
}

void vxFD_OutStuff::ClearFiles() {
  fileopen = false;
  openfile.clear();
  started = 0;
  filenames.reset();
  namesset = false;
}
