/*
 * Gives the fuzz targets files to work on and a way to report a broken rule. The first request for
 * a path creates one randomly named folder, and later requests in the process share it, so a
 * repeated file name replaces the earlier content. A failed check, here or in a target, prints its
 * text and aborts.
 */
#include "fuzz_support.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace sandikar_fuzz {
namespace {

std::filesystem::path make_scratch_folder() {
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string pattern = (base / "sandikar-fuzz-XXXXXX").string();
  require(::mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder");
  return pattern;
}

struct ScratchFolder {
  std::filesystem::path path = make_scratch_folder();
  // The error code overload keeps a failed removal from throwing out of the destructor.
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

std::filesystem::path scratch_path(std::string_view file_name) {
  static const ScratchFolder folder;
  return folder.path / file_name;
}

std::filesystem::path scratch_file(std::string_view file_name, std::string_view bytes) {
  const std::filesystem::path path = scratch_path(file_name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing before the check brings out write errors still held in the buffer, and lets the
  // caller read the file at once.
  require(static_cast<bool>(out.flush()), "cannot write the scratch file");
  return path;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace sandikar_fuzz
