#include "stakeholder_map/presentation/update_window.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/widgets.hpp"
#include "stakeholder_map/presentation/window_parts.hpp"

namespace stakeholder_map::presentation {

namespace updates = infrastructure::updates;

ReleaseDownloads::~ReleaseDownloads() {
  // All at once, so that stalled downloads do not add up their waits.
  for (const auto& download : downloads_) download->cancel();
}

void ReleaseDownloads::start(std::string url, std::string version, std::filesystem::path folder,
                             updates::DownloadCallbacks callbacks, updates::DownloadOptions options) {
  std::erase_if(downloads_, [](const auto& download) { return download->finished(); });
  downloads_.push_back(std::make_unique<updates::ReleaseDownload>(std::move(url), std::move(version),
                                                                  std::move(folder), std::move(callbacks), options));
}

std::size_t ReleaseDownloads::running() const {
  return static_cast<std::size_t>(
      std::count_if(downloads_.begin(), downloads_.end(), [](const auto& download) { return !download->finished(); }));
}

UpdateWindow& UpdateWindow::open(const ThemeManager& theme, std::string_view root, application::UpdateInfo info,
                                 std::string_view running_version, UpdateWindowServices services) {
  return theme.tk().own(std::unique_ptr<UpdateWindow>(new UpdateWindow(
                                       theme, root, std::move(info), running_version, std::move(services))));
}

UpdateWindow::UpdateWindow(const ThemeManager& theme, std::string_view root, application::UpdateInfo info,
                           std::string_view running_version, UpdateWindowServices services)
    : theme_(theme),
      tk_(theme.tk()),
      info_(std::move(info)),
      services_(std::move(services)),
      path_(secondary_window(tk_, root, "update", "Pembaruan Tersedia", theme.colors().bg)) {
  tk_.grab_when_viewable(path_);
  const std::string body = path_ + ".body";
  tk_.call("frame", body, "-background", theme.colors().bg);
  tk_.call("pack", body, "-padx", 30, "-pady", 24);
  build(body, running_version);
  dialogs::move_over(tk_, path_, root, place_centered);
  handles_.push_back(close_on_escape(tk_, path_));
}

void UpdateWindow::build(const std::string& body, std::string_view running_version) {
  const Palette& c = theme_.colors();
  plain_label(theme_, body + ".heading", "Pembaruan Tersedia", 15, "bold", c.text);
  tk_.call("pack", body + ".heading", "-anchor", "w");
  plain_label(theme_, body + ".version",
              "Versi baru v" + info_.version() + " (Anda: v" + std::string(running_version) + ")", 10, "bold",
              c.primary);
  tk_.call("pack", body + ".version", "-anchor", "w", "-pady", tk::list(4, 0));
  if (!info_.notes().empty()) {
    plain_label(theme_, body + ".notes", info_.notes(), 9, "", c.muted);
    tk_.call(body + ".notes", "configure", "-justify", "left", "-wraplength", 340);
    tk_.call("pack", body + ".notes", "-anchor", "w", "-pady", tk::list(8, 0));
  }
  tk_.call("frame", body + ".rule", "-background", c.border, "-height", 1);
  tk_.call("pack", body + ".rule", "-fill", "x", "-pady", 16);
  const std::string row = body + ".actions";
  tk_.call("frame", row, "-background", c.bg);
  tk_.call("pack", row, "-anchor", "w");
  button_ = &IconButton::create(row, theme_, [this] { _download_update(); },
                                {.glyph = glyph("update", tk_), .text = "Unduh Sekarang", .kind = "primary"});
  tk_.call("pack", button_->path(), "-side", "left");
  auto& later = IconButton::create(row, theme_, [this] { tk_.call("destroy", path_); },
                                   {.glyph = glyph("close", tk_), .text = "Nanti", .kind = "default"});
  tk_.call("pack", later.path(), "-side", "left", "-padx", tk::list(10, 0));
  status_ = body + ".status";
  plain_label(theme_, status_, "", 9, "", c.muted);
  tk_.call(status_, "configure", "-anchor", "w", "-justify", "left", "-wraplength", 340);
  tk_.call("pack", status_, "-anchor", "w", "-fill", "x", "-pady", tk::list(12, 0));
}

void UpdateWindow::_download_update() {
  if (_unduh_jalan) return;
  if (info_.download_url().empty()) {
    set_status("[!] Metadata rilis tidak memuat alamat berkas.", "danger");
    return;
  }
  // The worker only pushes plain values into the queue; the window takes
  // them on the Tcl thread while it lives, and drops them with itself.
  auto events = std::make_shared<ThreadQueue<DownloadEvent>>();
  updates::DownloadCallbacks callbacks{
      .on_progress =
          [events](std::uint64_t received, std::uint64_t total) {
            events->push({.kind = DownloadEvent::Kind::progress, .percent = updates::download_percent(received, total)});
          },
      .on_saved = [events](const std::filesystem::path& saved) {
        events->push({.kind = DownloadEvent::Kind::saved, .saved = saved});
      },
      .on_failed = [events](const std::string& error) {
        events->push({.kind = DownloadEvent::Kind::failed, .error = error});
      }};
  try {
    services_.downloads.start(info_.download_url(), info_.version(), services_.download_folder(),
                              std::move(callbacks), services_.download_options);
  } catch (const std::exception& error) {
    // No download folder, or no thread for the download.
    _unduhan_gagal(domain::make_valid_utf8(error.what()));
    return;
  }
  _unduh_jalan = true;
  _set_button_text("Mengunduh...");
  set_status("Menyiapkan unduhan...", "muted");
  poll_ = tk_.after(DOWNLOAD_POLL_MS, [this, events] { _poll_download(events); });
}

void UpdateWindow::_poll_download(const std::shared_ptr<ThreadQueue<DownloadEvent>>& events) {
  while (auto event = events->try_pop()) {
    switch (event->kind) {
      case DownloadEvent::Kind::progress:
        set_status("Mengunduh... " + std::to_string(event->percent) + "%", "muted");
        break;
      case DownloadEvent::Kind::saved:
        _unduhan_selesai(event->saved);
        return;
      case DownloadEvent::Kind::failed:
        _unduhan_gagal(event->error);
        return;
    }
  }
  poll_ = tk_.after(DOWNLOAD_POLL_MS, [this, events] { _poll_download(events); });
}

void UpdateWindow::_unduhan_selesai(const std::filesystem::path& saved) {
  _unduh_jalan = false;
  set_status("Tersimpan: " + domain::make_valid_utf8(saved.string()), "success");
  _set_button_text("Buka Folder");
  _set_button_glyph("open");
  button_->set_command([open = services_.open_folder, folder = saved.parent_path()] {
    if (open) open(folder);
  });
}

void UpdateWindow::_unduhan_gagal(const std::string& error) {
  // The download removed its own partial file; the button starts a new one.
  _unduh_jalan = false;
  _set_button_text("Coba Lagi");
  set_status("[!] Unduhan gagal: " + error, "danger");
}

void UpdateWindow::set_status(std::string_view text, std::string_view color_key) {
  tk_.call(status_, "configure", "-text", text, "-foreground", theme_.colors().at(color_key));
}

void UpdateWindow::_set_button_text(std::string_view text) {
  if (const auto& label = button_->text_label()) tk_.call(*label, "configure", "-text", text);
}

void UpdateWindow::_set_button_glyph(std::string_view name) {
  const auto& label = button_->glyph_label();
  if (!label) return;
  const std::string character = glyph(name, tk_);
  if (!character.empty()) tk_.call(*label, "configure", "-text", character);
}

}  // namespace stakeholder_map::presentation
