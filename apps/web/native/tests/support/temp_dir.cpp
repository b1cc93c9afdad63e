// A temporary folder for one test, removed at its end.

#include "support/temp_dir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace tb::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tallybrook-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace tb::test
