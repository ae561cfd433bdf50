// Reads a project file or a CSV file with the address space limited to what
// this process uses at the start plus HEADROOM bytes, and tells how the read
// ended:
//
//   read_under_memory_limit project|csv FILE SMALL_FILE HEADROOM
//
// exits with 0 when FILE was read and 1 for std::bad_alloc. After that the
// same reader reads SMALL_FILE, as a program goes on after a failed command,
// which must either work or run out of memory too. It exits with 2 for any
// other failure, whose kind and message it writes to standard error. The
// limit counts from the process's own start, so that the libraries a machine
// happens to load change nothing.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <string_view>

#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/infrastructure/importers/csv_importer.hpp"
#include "stakeholder_map/infrastructure/repositories/json_project_repository.hpp"

namespace {

using stakeholder_map::infrastructure::CsvImporter;
using stakeholder_map::infrastructure::JsonProjectRepository;

enum ExitCode { kRead = 0, kOutOfMemory = 1, kOtherFailure = 2, kUsage = 64 };

// The address space the process holds now, in bytes.
rlim_t address_space_in_use() {
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

bool limit_address_space(rlim_t headroom) {
  const rlim_t limit = address_space_in_use() + headroom;
  const rlimit limited{limit, limit};
  return ::setrlimit(RLIMIT_AS, &limited) == 0;
}

int failed(const char* kind, const std::exception& error) {
  std::fprintf(stderr, "%s: %s\n", kind, error.what());
  return kOtherFailure;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view kind = argc == 5 ? argv[1] : "";
  if (kind != "project" && kind != "csv") {
    std::fputs("usage: read_under_memory_limit project|csv FILE SMALL_FILE HEADROOM\n", stderr);
    return kUsage;
  }
  const std::filesystem::path file = argv[2];
  const std::filesystem::path small_file = argv[3];
  // Made before the limit, as a running program has them before it reads.
  JsonProjectRepository repository;
  CsvImporter importer;
  if (!limit_address_space(std::stoull(argv[4]))) {
    std::perror("setrlimit");
    return kUsage;
  }
  const auto read = [&](const std::filesystem::path& path) {
    if (kind == "project") {
      repository.load(path);
    } else {
      importer.load(path);
    }
  };
  try {
    try {
      read(file);
      return kRead;
    } catch (const std::bad_alloc&) {
      read(small_file);
      return kOutOfMemory;
    }
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;  // the small file too, on the little that was left
  } catch (const stakeholder_map::domain::DomainError& error) {
    return failed("DomainError", error);
  } catch (const std::filesystem::filesystem_error& error) {
    return failed("filesystem_error", error);
  } catch (const std::exception& error) {
    return failed("exception", error);
  }
}
