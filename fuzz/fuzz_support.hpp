#pragma once

// What the fuzz targets share. Each target defines LLVMFuzzerTestOneInput;
// it runs under libFuzzer (`make fuzz`) or under the replay driver, which
// feeds it the files of its corpus as an ordinary test.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace sandikar_fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A path in this process's own scratch folder (in memory where the system
// has one, so that saving is cheap), removed when the process ends.
std::filesystem::path scratch_path(std::string_view file_name);

// `bytes` written to scratch_path(file_name), which is returned.
std::filesystem::path scratch_file(std::string_view file_name, std::string_view bytes);

// The whole content of a file.
std::string read_file(const std::filesystem::path& path);

// Stops the run with `what` on stderr when `condition` fails: a finding.
void require(bool condition, const char* what);

}  // namespace sandikar_fuzz
