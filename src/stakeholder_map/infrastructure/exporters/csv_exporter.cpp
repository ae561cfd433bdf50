#include "stakeholder_map/infrastructure/exporters/csv_exporter.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <system_error>
#include <utility>

#include "stakeholder_map/application/path_suffix.hpp"
#include "stakeholder_map/infrastructure/csv_dialect.hpp"
#include "stakeholder_map/utils/logging_config.hpp"

namespace stakeholder_map::infrastructure {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kTagJoiner = "; ";
// Records are gathered and written in blocks of about this size.
constexpr std::size_t kWriteBlock = 1 << 20;

utils::Logger& module_logger() {
  static utils::Logger& logger = utils::get_logger("stakeholder_map.infrastructure.exporters.csv_exporter");
  return logger;
}

std::filesystem::filesystem_error file_error(const char* what, const std::filesystem::path& path) {
  return std::filesystem::filesystem_error(what, path, std::error_code(errno, std::system_category()));
}

// The target file, written in place and checked at every step. Whatever
// goes wrong, the file is closed and removed: a half-written export would
// pass for a complete one in a spreadsheet.
class OutputFile {
 public:
  explicit OutputFile(std::filesystem::path path) : path_(std::move(path)) {
    // O_NONBLOCK: a FIFO without a reader fails at once instead of holding
    // the program; one with a reader, or a device, is refused below.
    descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor_ < 0) throw file_error("cannot open file for writing", path_);
    struct stat info {};
    const bool examined = ::fstat(descriptor_, &info) == 0;
    if (!examined || !S_ISREG(info.st_mode)) {
      const int error = examined ? EINVAL : errno;
      ::close(std::exchange(descriptor_, -1));
      errno = error;
      throw file_error(examined ? "not a regular file" : "cannot examine file", path_);
    }
    // Through a symbolic link the bytes land in the file it points at, and
    // that file is the one to remove after a failure, not the link.
    std::error_code unresolved;
    written_ = std::filesystem::canonical(path_, unresolved);
    if (unresolved) written_ = path_;
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() {
    if (descriptor_ < 0) return;
    ::close(descriptor_);
    std::error_code ignored;
    std::filesystem::remove(written_, ignored);
  }

  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) throw file_error("cannot write file", path_);
      if (written == 0) {
        errno = EIO;  // a device that takes nothing would otherwise hold us here forever
        throw file_error("cannot write file", path_);
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // Closing reports late write failures (a full disk on a network share).
  void close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0) {
      const auto error = file_error("cannot close file", path_);
      std::error_code ignored;
      std::filesystem::remove(written_, ignored);
      throw error;
    }
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path written_;  // path_ with symbolic links resolved
  int descriptor_ = -1;
};

// Builds one record at a time in a reused buffer.
class RecordBuilder {
 public:
  void append(std::string& out, const domain::Stakeholder& stakeholder) {
    tags_.clear();
    for (const std::string& tag : stakeholder.tags) {
      if (!tags_.empty()) tags_ += kTagJoiner;
      tags_ += tag;
    }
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
  OutputFile file(path);
  std::string buffer(kByteOrderMark);
  append_csv_record(buffer, _HEADERS);
  RecordBuilder builder;
  for (const auto& stakeholder : stakeholders) {
    builder.append(buffer, *stakeholder);
    if (buffer.size() >= kWriteBlock) {
      file.write(buffer);
      buffer.clear();
    }
  }
  file.write(buffer);
  file.close();
  module_logger().info("%d stakeholder diekspor ke %s", stakeholders.size(), path);
  return path;
}

}  // namespace stakeholder_map::infrastructure
