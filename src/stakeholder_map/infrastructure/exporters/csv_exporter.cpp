/*
 * Builds the whole CSV text in memory, then writes it in one atomic step. export_to settles the
 * path first, because the folder creation, the write, the log line and the return value all use
 * it. It then puts the byte-order mark and the headings into the text, and one RecordBuilder
 * appends a record per stakeholder. Values go in raw, since append_csv_record does the quoting.
 */
#include "stakeholder_map/infrastructure/exporters/csv_exporter.hpp"

#include <charconv>
#include <string>

#include "stakeholder_map/application/path_suffix.hpp"
#include "stakeholder_map/infrastructure/csv_dialect.hpp"
#include "stakeholder_map/utils/atomic_file.hpp"
#include "stakeholder_map/utils/logging_config.hpp"

namespace stakeholder_map::infrastructure {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kTagJoiner = "; ";

utils::Logger& module_logger() {
  static utils::Logger& logger = utils::get_logger("stakeholder_map.infrastructure.exporters.csv_exporter");
  return logger;
}

// Builds one record at a time in a reused buffer.
class RecordBuilder {
 public:
  void append(std::string& out, const domain::Stakeholder& stakeholder) {
    tags_.clear();
    for (const std::string& tag : stakeholder.tags) {
      if (!tags_.empty()) tags_ += kTagJoiner;
      tags_ += tag;
    }
    // The order must follow _HEADERS. One value too many fails to compile, but a missing one would
    // leave an empty last field. The views borrow from the stakeholder, tags_ and the number
    // buffers, which must stay unchanged until append_csv_record has copied them.
    const std::array<std::string_view, CsvExporter::_HEADERS.size()> fields{
        stakeholder.name,
        stakeholder.organization,
        stakeholder.role,
        domain::label(stakeholder.stakeholder_type),
        domain::label(stakeholder.category),
        domain::label(stakeholder.attitude),
        digits(influence_, stakeholder.influence),
        digits(interest_, stakeholder.interest),
        domain::short_label(stakeholder.quadrant()),
        stakeholder.email,
        stakeholder.phone,
        tags_,
        stakeholder.notes,
        stakeholder.engagement_plan,
        domain::label(stakeholder.comm_frequency),
        domain::label(stakeholder.comm_channel),
        stakeholder.engagement_owner,
    };
    append_csv_record(out, fields);
  }

 private:
  using NumberBuffer = std::array<char, 16>;

  // The result views `buffer`, so two numbers in one record need two buffers. Sixteen characters
  // hold any 32-bit int, at most 11 with its sign, so to_chars cannot run out of room.
  static std::string_view digits(NumberBuffer& buffer, int number) {
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
  }

  std::string tags_;
  NumberBuffer influence_{};
  NumberBuffer interest_{};
};

}  // namespace

std::filesystem::path CsvExporter::export_to(
    const std::vector<std::shared_ptr<domain::Stakeholder>>& stakeholders,
    const std::filesystem::path& target) {
  const std::filesystem::path path = application::with_forced_suffix(target, kExtension, application::LeadingDots::first_only);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::string content(kByteOrderMark);
  append_csv_record(content, _HEADERS);
  RecordBuilder builder;
  for (const auto& stakeholder : stakeholders) builder.append(content, *stakeholder);
  utils::write_file_atomically(path, content);
  module_logger().info("%d stakeholder diekspor ke %s", stakeholders.size(), path);
  return path;
}

}  // namespace stakeholder_map::infrastructure
