#include "stakeholder_map/presentation/update_window.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "stakeholder_map/domain/text.hpp"
#include "stakeholder_map/presentation/dialogs/page_guide_dialog.hpp"
#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/text_shortening.hpp"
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
  // The version comes from the server: its start is what tells releases apart.
  plain_label(theme_, body + ".version",
              "Versi baru v" + shorten_end(info_.version(), VERSION_MAX_CHARACTERS) + " (Anda: v" +
                  std::string(running_version) + ")",
              10, "bold", c.primary);
  tk_.call("pack", body + ".version", "-anchor", "w", "-pady", tk::list(4, 0));
  if (!info_.notes().empty()) build_notes(body + ".notes");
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

// The notes come from the server, of any length: a label would grow with
// them, past the screen and past what X can draw. They are wrapped as such
// a label would wrap them, as a text item on a canvas that is as high as
// they are up to a bound, and scroll beyond it.
void UpdateWindow::build_notes(const std::string& box) {
  const Palette& c = theme_.colors();
  tk_.call("frame", box, "-background", c.bg);
  tk_.call("pack", box, "-anchor", "w", "-pady", tk::list(8, 0));
  notes_ = box + ".canvas";
  // The text sits where a label puts it, inside its border and padding.
  constexpr int inset = 2;
  const int width = NOTES_WRAP_WIDTH + 2 * inset;
  tk_.call("canvas", notes_, "-background", c.bg, "-highlightthickness", 0, "-borderwidth", 0, "-width", width);
  tk_.call(notes_, "create", "text", inset, inset, "-anchor", "nw", "-tags", "notes", "-text", info_.notes(),
           "-width", NOTES_WRAP_WIDTH, "-justify", "left", "-font", ui_font(9), "-fill", c.muted);
  const int height = tk_.call(notes_, "bbox", "notes").to_list().at(3).to_int() + inset;
  tk_.call(notes_, "configure", "-height", std::min(height, NOTES_MAX_HEIGHT), "-scrollregion",
           tk::list(0, 0, width, height));
  tk_.call("pack", notes_, "-side", "left");
  if (height <= NOTES_MAX_HEIGHT) return;
  const std::string scrollbar = box + ".scrollbar";
  handles_.push_back(forward_to(tk_, notes_, "yview", path_));
  tk_.call("ttk::scrollbar", scrollbar, "-orient", "vertical", "-command", handles_.back().name());
  handles_.push_back(forward_to(tk_, scrollbar, "set", path_));
  tk_.call(notes_, "configure", "-yscrollcommand", handles_.back().name());
  tk_.call("pack", scrollbar, "-side", "left", "-fill", "y", "-padx", tk::list(6, 0));
  // The notes are all that scrolls here: the wheel moves them over the whole
  // window. X11 reports wheel notches as buttons 4 and 5.
  const auto scroll = [this](int units) { tk_.call(notes_, "yview", "scroll", units, "units"); };
  handles_.push_back(tk_.bind(path_, "<MouseWheel>", {"%D"}, [scroll](const tk::Args& delta) {
    scroll(dialogs::wheel_scroll_units(std::stoi(delta.at(0))));
  }));
  handles_.push_back(tk_.bind(path_, "<Button-4>", [scroll] { scroll(-1); }));
  handles_.push_back(tk_.bind(path_, "<Button-5>", [scroll] { scroll(1); }));
}

void UpdateWindow::_download_update() {
  if (_unduh_jalan) return;
  if (info_.download_url().empty()) {
    set_status("[!] Metadata rilis tidak memuat alamat berkas.", "danger");
    return;
  }
  // The worker only posts: each step runs on the Tcl thread, in order, and
  // only while this window lives; once it is closed they are dropped.
  const std::shared_ptr<tk::Mailbox> box = tk_.mailbox();
  const std::weak_ptr<const void> alive = tk_.weak(*this).token();
  updates::DownloadCallbacks callbacks{
      .on_progress =
          [box, alive, this, shown = -1](std::uint64_t received, std::uint64_t total) mutable {
            // Called for every block received: only a new percentage changes the line.
            const int percent = updates::download_percent(received, total);
            if (percent == shown) return;
            shown = percent;
            box->post(alive, [this, percent] { set_status("Mengunduh... " + std::to_string(percent) + "%", "muted"); });
          },
      .on_saved =
          [box, alive, this](const std::filesystem::path& saved) {
            box->post(alive, [this, saved] { _unduhan_selesai(saved); });
          },
      .on_failed =
          [box, alive, this](const std::string& error) {
            box->post(alive, [this, error] { _unduhan_gagal(error); });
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
