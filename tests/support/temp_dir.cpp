/*
 * Creates a folder with mkdtemp, which replaces the six X's in the pattern string itself, and
 * later deletes it recursively without throwing from the destructor.
 */
#include "support/temp_dir.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace sandikar_test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sandikar-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace sandikar_test
