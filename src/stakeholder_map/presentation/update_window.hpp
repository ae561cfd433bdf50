#pragma once

// The update window: the new and the running version, the release notes,
// and a button that downloads the release package into the download folder
// on a worker thread, then offers to open that folder ("Buka Folder"), or to
// try again after a failure ("Coba Lagi"). The package is never opened or
// run. Closing the window does not stop its download; the window's updates
// are dropped from then on. Steps of a download reach the window through
// the interpreter's mailbox.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/dto.hpp"
#include "stakeholder_map/infrastructure/updates/release_download.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

class IconButton;

// Keeps every release download going until it ends, also after the window
// that started it has closed. Destroying it cancels the downloads still
// running and waits for them; a cancelled exchange ends at once, so the
// program's exit never waits for a stalled server. Tcl thread only.
class ReleaseDownloads {
 public:
  ReleaseDownloads() = default;
  ~ReleaseDownloads();
  ReleaseDownloads(const ReleaseDownloads&) = delete;
  ReleaseDownloads& operator=(const ReleaseDownloads&) = delete;

  void start(std::string url, std::string version, std::filesystem::path folder,
             infrastructure::updates::DownloadCallbacks callbacks,
             infrastructure::updates::DownloadOptions options = {});
  // Downloads not yet finished.
  std::size_t running() const;

 private:
  std::vector<std::unique_ptr<infrastructure::updates::ReleaseDownload>> downloads_;
};

// What the update window needs of the program.
struct UpdateWindowServices {
  ReleaseDownloads& downloads;  // outlives the window
  // The folder a package is saved in; may throw a filesystem_error.
  std::function<std::filesystem::path()> download_folder = infrastructure::updates::download_folder;
  // Shows the folder that holds a saved package.
  std::function<void(const std::filesystem::path&)> open_folder;
  infrastructure::updates::DownloadOptions download_options{};
};

// Belongs to its window and goes with it.
class UpdateWindow {
 public:
  // The release notes wrap at this width; they scroll once they are higher
  // than NOTES_MAX_HEIGHT, so the window stays on the screen (pixels).
  static constexpr int NOTES_WRAP_WIDTH = 340;
  static constexpr int NOTES_MAX_HEIGHT = 260;
  // The version line shows at most this many characters of the version.
  static constexpr std::size_t VERSION_MAX_CHARACTERS = 40;

  // Builds the window over `root` for the release `info`, with a local grab,
  // centres it and returns at once.
  static UpdateWindow& open(const ThemeManager& theme, std::string_view root, application::UpdateInfo info,
                            std::string_view running_version, UpdateWindowServices services);

  const std::string& path() const { return path_; }
  const IconButton& download_button() const { return *button_; }
  const std::string& status_line() const { return status_; }
  // The canvas that shows the release notes; empty without notes.
  const std::string& notes() const { return notes_; }
  // From a click that starts a download until its outcome is shown.
  bool downloading() const { return _unduh_jalan; }

 private:
  UpdateWindow(const ThemeManager& theme, std::string_view root, application::UpdateInfo info,
               std::string_view running_version, UpdateWindowServices services);
  void build(const std::string& body, std::string_view running_version);
  void build_notes(const std::string& box);
  void _download_update();
  void _unduhan_selesai(const std::filesystem::path& saved);
  void _unduhan_gagal(const std::string& error);
  void set_status(std::string_view text, std::string_view color_key);
  void _set_button_text(std::string_view text);
  void _set_button_glyph(std::string_view name);

  const ThemeManager& theme_;
  tk::Interp& tk_;
  application::UpdateInfo info_;
  UpdateWindowServices services_;
  std::string path_;
  IconButton* button_ = nullptr;
  std::string status_;
  std::string notes_;
  bool _unduh_jalan = false;
  std::vector<tk::Handle> handles_;
};

}  // namespace stakeholder_map::presentation
