#include "stakeholder_map/infrastructure/updates/release_download.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>

#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/package.hpp"
#include "stakeholder_map/utils/file_descriptor.hpp"
#include "stakeholder_map/utils/paths.hpp"

namespace stakeholder_map::infrastructure::updates {
namespace {

namespace fs = std::filesystem;

// Beyond this many packages of one name the folder is not worth searching.
constexpr int kMaxNumber = 9999;
// An extension longer than this is not kept when a long name is shortened.
constexpr std::size_t kMaxKeptSuffix = 16;

std::runtime_error file_error(std::string_view action, std::string_view name, int error_number = errno) {
  return std::runtime_error("Tidak dapat " + std::string(action) + " " + std::string(name) + ": " +
                            std::generic_category().message(error_number));
}

// The last segment of the address's path, as written in the address.
std::string last_path_segment(std::string_view url) {
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
  char* path = nullptr;
  if (!parsed || url.find('\0') != std::string_view::npos ||
      curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK ||
      curl_url_get(parsed.get(), CURLUPART_PATH, &path, 0) != CURLUE_OK) {
    return "";
  }
  const std::string whole(path);
  curl_free(path);
  const std::size_t slash = whole.find_last_of("/\\");
  const std::string segment = slash == std::string::npos ? whole : whole.substr(slash + 1);
  return segment.substr(0, segment.find(';'));
}

// The name's last extension with its dot; none for "name" and "name.".
std::string_view suffix_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() ? "" : name.substr(dot);
}

bool is_control_or_separator(gunichar code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == '/' || code == '\\';
}

std::string shortened(std::string name) {
  if (name.size() <= MAX_FILE_NAME_BYTES) return name;
  std::string_view suffix = suffix_of(name);
  if (suffix.size() > kMaxKeptSuffix) suffix = "";
  std::size_t cut = MAX_FILE_NAME_BYTES - suffix.size();
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
  return name.substr(0, cut) + std::string(suffix);
}

std::string cleaned_file_name(std::string_view text) {
  const std::string valid = domain::make_valid_utf8(text);
  std::string name;
  const char* const end = valid.data() + valid.size();
  for (const char* character = valid.data(); character < end;) {
    const char* const next = g_utf8_next_char(character);
    if (!is_control_or_separator(g_utf8_get_char(character))) name.append(character, next);
    character = next;
  }
  name.erase(0, name.find_first_not_of('.'));
  return shortened(std::move(name));
}

// Tries `name`, "name (1)" ... (each followed by `suffix`) until `take`
// succeeds; `take` returns false when that name is taken and throws for
// anything else. Returns the name taken.
template <typename Take>
std::string take_first_free(std::string_view name, std::string_view suffix, const Take& take) {
  for (int n = 0; n <= kMaxNumber; ++n) {
    const std::string candidate = numbered_file_name(name, n) + std::string(suffix);
    if (take(candidate)) return candidate;
  }
  errno = EEXIST;
  throw file_error("memberi nama", name);
}

// The ".part" file that one download created and writes; deleted unless it
// was kept under its final name.
class PartFile {
 public:
  PartFile(int folder, const std::string& name) : folder_(folder) {
    part_name_ = take_first_free(name, PART_SUFFIX, [&](const std::string& candidate) {
      // Only a new file: never an existing one, never through a link.
      const int descriptor = ::openat(folder_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (descriptor >= 0) file_.emplace(descriptor);
      if (descriptor >= 0 || errno == EEXIST) return descriptor >= 0;
      throw file_error("membuat", candidate);
    });
  }
  ~PartFile() {
    file_.reset();
    if (!kept_) ::unlinkat(folder_, part_name_.c_str(), 0);
  }
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  void write(std::string_view block) {
    if (const int error = utils::write_all(file_->get(), block); error != 0) throw file_error("menulis", part_name_, error);
  }

  // Closes the file and gives it the first free name of `name`, never
  // replacing anything; returns that name. The bytes reach the disk before
  // the name does, and the name before success is reported, so that after a
  // power cut the name never stands for an empty or cut-off package.
  std::string keep_as(const std::string& name, const utils::SyncCall& fsync) {
    if (fsync(file_->get()) != 0) throw file_error("menyimpan ke disk", part_name_);
    if (file_->close() != 0) throw file_error("menulis", part_name_);
    const std::string kept = take_first_free(name, "", [&](const std::string& candidate) {
      if (::renameat2(folder_, part_name_.c_str(), folder_, candidate.c_str(), RENAME_NOREPLACE) == 0) return true;
      // A file system without that flag: a hard link cannot replace anything either.
      if ((errno == EINVAL || errno == ENOSYS) && ::linkat(folder_, part_name_.c_str(), folder_, candidate.c_str(), 0) == 0) {
        ::unlinkat(folder_, part_name_.c_str(), 0);
        return true;
      }
      if (errno == EEXIST) return false;
      throw file_error("memberi nama", candidate);
    });
    kept_ = true;  // the part name is free now, maybe for another download
    if (const int error = utils::sync_folder(folder_, fsync); error != 0) {
      ::unlinkat(folder_, kept.c_str(), 0);
      throw file_error("menyimpan ke disk", kept, error);
    }
    return kept;
  }

 private:
  int folder_;
  std::string part_name_;
  std::optional<utils::FileDescriptor> file_;
  bool kept_ = false;
};

HttpError too_large(std::uint64_t ceiling) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  const std::string limit =
      ceiling % kMiB == 0 ? std::to_string(ceiling / kMiB) + " MiB" : std::to_string(ceiling) + " bita";
  return HttpError("Berkas unduhan melebihi batas " + limit + ".");
}

// Downloads into `folder` and returns the saved file's name; throws on every failure.
std::string download_into(const fs::path& folder, const std::string& url, const std::string& name,
                          const DownloadCallbacks& callbacks, const DownloadOptions& options,
                          const Cancellation& cancellation) {
  const utils::FileDescriptor folder_file(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder_file.get() < 0) throw file_error("membuka folder", folder.native());
  std::optional<PartFile> part;
  std::uint64_t total = 0;
  std::uint64_t received = 0;
  http_exchange(
      HttpRequest{.url = url,
                  .user_agent = std::string(PRODUCT_NAME),
                  .post_body = std::nullopt,
                  .content_type = "",
                  .timeout = options.timeout,
                  .cancellation = &cancellation},
      [&](const HttpResponseHead& head) {
        if (!head.is_success()) throw HttpError(head.describe());
        total = head.content_length.value_or(0);
        if (total > options.size_ceiling) throw too_large(options.size_ceiling);
        part.emplace(folder_file.get(), name);  // only once the answer is known good
        return AfterHead::read_body;
      },
      [&](std::string_view block) {
        received += block.size();
        if (received > options.size_ceiling) throw too_large(options.size_ceiling);
        part->write(block);
        if (total != 0 && callbacks.on_progress) callbacks.on_progress(received, total);
      });
  return part->keep_as(name, options.fsync);
}

void run_download(const std::string& url, const std::string& version, const fs::path& folder,
                  const DownloadCallbacks& callbacks, const DownloadOptions& options,
                  const Cancellation& cancellation) {
  std::optional<fs::path> saved;
  std::string failure;
  try {
    saved = folder / download_into(folder, url, download_file_name(url, version), callbacks, options, cancellation);
  } catch (const std::exception& error) {
    failure = domain::make_valid_utf8(error.what());  // a folder's name may be any bytes
  }
  if (saved) {
    if (callbacks.on_saved) callbacks.on_saved(*saved);
  } else if (callbacks.on_failed) {
    callbacks.on_failed(failure.empty() ? "Kesalahan yang tidak dikenal." : failure);
  }
}

}  // namespace

fs::path download_folder() {
  const fs::path home = utils::home_dir();
  std::error_code ignored;
  return fs::is_directory(home / "Downloads", ignored) ? home / "Downloads" : home;
}

std::string download_file_name(std::string_view url, std::string_view version) {
  std::string name = cleaned_file_name(last_path_segment(url));
  if (name.empty()) name = cleaned_file_name(std::string(PRODUCT_NAME) + "-" + std::string(version) + ".zip");
  return name;
}

std::string numbered_file_name(std::string_view name, int n) {
  if (n == 0) return std::string(name);
  const std::string_view suffix = suffix_of(name);
  return std::string(name.substr(0, name.size() - suffix.size())) + " (" + std::to_string(n) + ")" +
         std::string(suffix);
}

int download_percent(std::uint64_t received, std::uint64_t total) {
  if (received >= total) return 100;
  return static_cast<int>(static_cast<unsigned __int128>(received) * 100 / total);
}

ReleaseDownload::ReleaseDownload(std::string url, std::string version, fs::path folder, DownloadCallbacks callbacks,
                                 DownloadOptions options)
    : worker_("update-download", [url = std::move(url), version = std::move(version), folder = std::move(folder),
                                  callbacks = std::move(callbacks), options](const Cancellation& cancellation) {
        run_download(url, version, folder, callbacks, options, cancellation);
      }) {}

}  // namespace stakeholder_map::infrastructure::updates
