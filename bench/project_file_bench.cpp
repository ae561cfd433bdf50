// Loading and saving project files of 1,000 and 10,000 stakeholders with
// field lengths like those of a real project (a paragraph of notes, a
// shorter engagement plan, a few tags, some non-ASCII text).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench.hpp"
#include "stakeholder_map/infrastructure/repositories/json_project_repository.hpp"

namespace {

using stakeholder_map::domain::Project;
using stakeholder_map::domain::Stakeholder;
using stakeholder_map::domain::StakeholderFields;

// Appends whole sentences until the text is long enough, then cuts it to exactly `length` bytes.
// The length counts bytes, not characters, so a cut may fall inside a multi-byte character. An
// empty sentence would never reach a positive length and would loop forever.
std::string repeated(const std::string& sentence, std::size_t length) {
  std::string text;
  while (text.size() < length) text += sentence;
  text.resize(length);
  return text;
}

Project generated_project(int count) {
  Project project({.name = "Pemetaan Pemangku Kepentingan Kota", .description = "Proyek uji kinerja"});
  // The sentence is longer than 80 bytes, so the notes end within its first pass, before the dash;
  // the accented names carry the non-ASCII text.
  const std::string notes = repeated(
      "Bertemu di kantor kecamatan; mendukung program revitalisasi pasar, namun minta jadwal yang jelas "
      "dan keterlibatan pedagang kecil \xe2\x80\x94 catatan rapat terlampir. ",
      80);
  // One pass of this sentence is 69 bytes, so the plan holds it once and then 21 bytes of the
  // second pass.
  const std::string plan = repeated("Rapat koordinasi bulanan dan laporan tertulis setiap akhir triwulan. ", 90);
  for (int i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    project.stakeholders.push_back(std::make_shared<Stakeholder>(StakeholderFields{
        .name = "Stakeholder Caf\xc3\xa9 " + number,
        .organization = "Dinas Perdagangan Kabupaten " + number,
        .role = "Kepala Bidang Pasar",
        .influence = 1 + i % 5,
        .interest = 1 + (i / 5) % 5,
        .email = "stakeholder" + number + "@dinas.example",
        .phone = "+62 812-3456-" + number,
        .notes = notes,
        .tags = {"pasar", "prioritas", "tahap-" + std::to_string(i % 4)},
        .engagement_plan = plan,
        .engagement_owner = "Rina Kartika Sari"}));
  }
  return project;
}

// Times saving first, because the last saved file is both what the load reads and the size that
// the two rates are worked out from.
void run_size(int count, const std::filesystem::path& folder) {
  stakeholder_map::infrastructure::JsonProjectRepository repository;
  const Project project = generated_project(count);
  const std::filesystem::path file = folder / ("proyek-" + std::to_string(count) + ".smap.json");
  const std::string label = std::to_string(count) + " stakeholders";
  const double save_ms = sandikar_bench::median_ms(9, [&] { repository.save(project, file); });
  const auto bytes = static_cast<double>(std::filesystem::file_size(file));
  const double load_ms = sandikar_bench::median_ms(9, [&] { repository.load(file); });
  // The size is in MiB (1,048,576 bytes), while the rates below count megabytes of 1,000,000
  // bytes.
  sandikar_bench::report("project file size, " + label, bytes / (1024.0 * 1024.0), "MiB");
  sandikar_bench::report_rate("project save (median of 9), " + label, save_ms, bytes);
  sandikar_bench::report_rate("project load (median of 9), " + label, load_ms, bytes);
  // The peak never falls during a process, so it also includes the generated project and whatever
  // ran earlier.
  sandikar_bench::report("peak memory after " + label, sandikar_bench::peak_memory_mib(), "MiB");
}

// A stakeholder whose tags are an object of `keys` keys, each given twice.
std::string tags_object_project(int keys) {
  // The counter runs to twice `keys` and the remainder makes the second half repeat the first: 2
  // keys give tag-0, tag-1, tag-0, tag-1.
  std::string text = R"({"name": "P", "stakeholders": [{"name": "A", "tags": {)";
  for (int i = 0; i < 2 * keys; ++i) {
    text += (i == 0 ? "\"tag-" : ", \"tag-") + std::to_string(i % keys) + "\": 1";
  }
  return text + "}}]}";
}

void run_tags_object(int keys, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "tags.smap.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // first load.
  std::ofstream(file, std::ios::binary) << tags_object_project(keys);
  stakeholder_map::infrastructure::JsonProjectRepository repository;
  const double ms = sandikar_bench::median_ms(5, [&] {
    // Repeated keys must collapse into one tag each: 40,000 keys are written as 80,000 entries and
    // have to load as 40,000 tags. Any other count aborts, and at() throws if the stakeholder
    // itself is missing.
    if (repository.load(file).stakeholders.at(0)->tags.size() != static_cast<std::size_t>(keys)) std::abort();
  });
  sandikar_bench::report_rate("project load, tags object of " + std::to_string(keys) + " keys twice", ms,
                              static_cast<double>(std::filesystem::file_size(file)));
}

const sandikar_bench::Registration registration{"project_file", [] {
  // mkdtemp replaces the six X characters in place, so the string must be writable, and it holds
  // the real folder name only after the call.
  std::string pattern = (std::filesystem::temp_directory_path() / "sandikar-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return;
  const std::filesystem::path folder = pattern;
  // The smaller project goes first; after the larger one, its peak memory would be hidden under
  // the higher mark.
  run_size(1'000, folder);
  run_size(10'000, folder);
  // The second object has four times the keys. If loading grows in proportion, the time rises
  // about fourfold and the rate stays level; quadratic handling of duplicates would show as about
  // sixteenfold.
  run_tags_object(40'000, folder);
  run_tags_object(160'000, folder);
  std::filesystem::remove_all(folder);
}};

}  // namespace
