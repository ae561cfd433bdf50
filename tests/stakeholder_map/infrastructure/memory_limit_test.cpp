// The file readers where the memory runs out. A valid file must then either
// be read or fail with std::bad_alloc, which the file commands show as
// memory run out; an error that calls the file damaged or too large would
// have the user give up a good file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "stakeholder_map/domain/entities.hpp"
#include "stakeholder_map/infrastructure/repositories/json_project_repository.hpp"
#include "support/child_process.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"
#include "support/test_paths.hpp"

namespace stakeholder_map::infrastructure {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Some 24 MiB of stakeholders: large enough that reading, parsing and
// mapping each need a good many megabytes, quick to write.
constexpr int kStakeholders = 2400;
const std::string kLongNote(10'000, 'c');

fs::path write_project(const fs::path& folder, const std::string& name, int stakeholders) {
  domain::Project project({.name = "Besar"});
  for (int i = 0; i < stakeholders; ++i) {
    project.add_stakeholder(
        std::make_shared<domain::Stakeholder>(domain::StakeholderFields{.name = "Orang " + std::to_string(i),
                                                                        .notes = kLongNote}));
  }
  return JsonProjectRepository().save(project, folder / name);
}

fs::path write_project(const fs::path& folder) { return write_project(folder, "besar.smap.json", kStakeholders); }

// What the reader is given after the memory ran out, as a user opens another
// file after the failed one.
fs::path write_small_project(const fs::path& folder) { return write_project(folder, "kecil.smap.json", 1); }

// The same with a NaN where nothing reads it: simdjson refuses the text, so
// it is read a second time, from a copy with the NaN narrowed.
fs::path write_project_with_nan(const fs::path& folder) {
  const fs::path path = write_project(folder);
  std::string text = sandikar_test::read_bytes(path);
  text.insert(1, "\"note_of_another_program\": NaN,");
  sandikar_test::write_bytes(path, text);
  return path;
}

fs::path write_csv(const fs::path& folder, const std::string& name, int rows) {
  const fs::path path = folder / name;
  std::ofstream file(path, std::ios::binary);
  file << "Nama,Pengaruh,Kepentingan,Catatan\r\n";
  for (int i = 0; i < rows; ++i) file << "Orang " << i << ",4,2," << kLongNote << "\r\n";
  return path;
}

fs::path write_csv(const fs::path& folder) { return write_csv(folder, "besar.csv", kStakeholders); }
fs::path write_small_csv(const fs::path& folder) { return write_csv(folder, "kecil.csv", 1); }

struct FileKind {
  const char* name;
  const char* reader;  // as read_under_memory_limit names it
  fs::path (*write_valid_file)(const fs::path& folder);
  fs::path (*write_small_file)(const fs::path& folder);
};

void PrintTo(const FileKind& kind, std::ostream* out) { *out << kind.name; }

// How read_under_memory_limit ended: its exit code (0 read, 1 out of
// memory, else another failure or a crash) and what it said.
sandikar_test::ChildOutcome read_under_memory_limit(const char* reader, const fs::path& file, const fs::path& small_file,
                                                    std::size_t headroom) {
  const std::string program = sandikar_test::memory_limit_reader().string();
  const std::string headroom_text = std::to_string(headroom);
  return sandikar_test::run_in_child([&] {
    ::execl(program.c_str(), program.c_str(), reader, file.c_str(), small_file.c_str(), headroom_text.c_str(),
            nullptr);
    return 127;
  });
}

class ReadingWhereMemoryRunsOut : public testing::TestWithParam<FileKind> {};

TEST_P(ReadingWhereMemoryRunsOut, AValidFileIsReadOrRunsOutOfMemoryAndNothingElse) {
  sandikar_test::TempDir folder;
  const fs::path file = GetParam().write_valid_file(folder.path());
  const fs::path small_file = GetParam().write_small_file(folder.path());
  // The limit grows from nothing in steps smaller than any stage of the
  // reading needs, until the file is read: on the way the memory runs out
  // while the file is read, while it is parsed (the project with a NaN twice,
  // the second time from a copy), while its rows become stakeholders. Each
  // time the reader then still reads a small file, or runs out again.
  constexpr std::size_t kStep = 16 * kMiB;
  constexpr std::size_t kPlenty = 4096 * kMiB;
  int ran_out = 0;
  for (std::size_t headroom = 0; headroom <= kPlenty; headroom += kStep) {
    const auto outcome = read_under_memory_limit(GetParam().reader, file, small_file, headroom);
    if (outcome.exit_code == 0) {
      EXPECT_GT(ran_out, 0) << "the memory never ran out";
      return;
    }
    EXPECT_EQ(outcome.exit_code, 1) << headroom / kMiB << " MiB to spare: "
                                     << (outcome.exit_code < 0 ? "ended by a signal" : outcome.standard_error);
    ran_out += outcome.exit_code == 1;
  }
  ADD_FAILURE() << "not read with " << kPlenty / kMiB << " MiB to spare";
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadingWhereMemoryRunsOut,
                         testing::Values(FileKind{"project", "project", write_project, write_small_project},
                                         FileKind{"project_with_nan", "project", write_project_with_nan,
                                                  write_small_project},
                                         FileKind{"csv", "csv", write_csv, write_small_csv}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace stakeholder_map::infrastructure
