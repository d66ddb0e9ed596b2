// Reads one "ffnscat.dat" as the program does at start and reports what the
// whole process took: CPU time (µs), peak resident memory (KiB, VmHWM: the
// rusage peak would carry the starting process's over the exec) and the
// entries read. Without a path it reads nothing, for the empty start. Run
// by BM_ReadCatalogueFresh, so the reading meets memory as a new program
// does.
#include <sys/resource.h>

#include <wx/init.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "core/recordio.h"
#include "sites/ffn/ffncatholder.h"

namespace {

unsigned long Entries(const vxFFN_CatHolder& holder) {
  unsigned long n = 0;
  for (unsigned k = 0; k < FFN_SECCOUNT; ++k) {
    n += holder.GetSection(k)->GetCount() + holder.GetCrossSection(k)->GetCount();
    for (unsigned long e = 0; e < holder.GetCrossSection(k)->GetCount(); ++e) n += holder.GetCrossList(k, e)->GetCount();
  }
  return n;
}

long PeakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  wxInitializer init;
  unsigned long entries = 0;
  vxFFN_CatHolder holder;
  if (argc > 1) {
    vxFileReader reader(wxString::FromUTF8(argv[1]));
    if (!reader.OpenFile() || !holder.GetFromFile(&reader) || !holder.CrossIsComplete()) return 1;
    entries = Entries(holder);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long cpu_us = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec +
                      usage.ru_stime.tv_usec;
  std::printf("%ld %ld %lu\n", cpu_us, PeakKiB(), entries);
  return 0;
}
