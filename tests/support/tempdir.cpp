/*
 * Gives each test a fresh directory under the system's temporary folder, made with mkdtemp and
 * made the working directory. When the fixture ends, the previous working directory is restored
 * and the test's directory is removed. Small helpers read, write and copy whole files as bytes,
 * with relative paths resolving in that directory.
 */
#include "support/tempdir.h"

#include <fstream>
#include <sstream>
#include <filesystem>
#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vxtest {

ScopedTempDir::ScopedTempDir() {
  std::error_code ec;
  // Where the current directory cannot be read, previous_ stays empty and nothing is restored
  // later.
  previous_ = fs::current_path(ec).string();
  std::string templ = (fs::temp_directory_path() / "vorlix-test-XXXXXX").string();
  char* made = mkdtemp(templ.data());
  if (!made) throw std::runtime_error("mkdtemp failed");
  path_ = made;
  fs::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ec;
  // It is restored before the removal, and errors in either step are ignored so the destructor
  // never throws.
  if (!previous_.empty()) fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

void TempDirTest::SetUp() { dir_ = std::make_unique<ScopedTempDir>(); }
void TempDirTest::TearDown() { dir_.reset(); }

std::string FixturePath(const std::string& relative) {
  return std::string(VORLIX_FIXTURES_DIR) + "/" + relative;
}

std::string DataPath(const std::string& relative) {
  return std::string(VORLIX_DATA_DIR) + "/" + relative;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << bytes;
  return static_cast<bool>(out);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool CopyDataFile(const std::string& name) {
  return WriteFileBytes(name, ReadFileBytes(DataPath(name)));
}

}  // namespace vxtest
