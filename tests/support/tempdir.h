#pragma once
// Every test runs in a fresh temporary working directory, because the
// program keeps its data files in the current directory.
#include <gtest/gtest.h>
#include <string>

namespace vxtest {

// Creates a fresh directory, makes it the working directory and removes it
// again (restoring the previous working directory) when destroyed.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// Base fixture: each test body runs inside its own ScopedTempDir.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::string& TempPath() const { return dir_->Path(); }

 private:
  std::unique_ptr<ScopedTempDir> dir_;
};

// Absolute path of a file under tests/fixtures.
std::string FixturePath(const std::string& relative);
// Absolute path of a file under the repository's data folder.
std::string DataPath(const std::string& relative);
// Whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Writes bytes to a file (replacing it); false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Copies a file of the data folder into the working directory, as a new
// user's install has it; false on failure.
bool CopyDataFile(const std::string& name);

}  // namespace vxtest
