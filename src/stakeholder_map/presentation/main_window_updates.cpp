// The main window's side of the release check, the usage report, the About
// and licence windows, the first-run About and the donation reminder.
//
// Network work runs on worker threads that the window owns: they touch
// nothing of Tk and nothing of the window but what they were handed, and
// their results cross to the Tcl thread through a queue that a timer of the
// window takes from. Destroying the window cancels them and waits for them;
// a cancelled exchange or wait for the usage state's lock ends at once, so
// the program's exit never waits for a stalled server or another copy of the
// program.

#include <system_error>
#include <utility>

#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/infrastructure/updates/update_checker.hpp"
#include "stakeholder_map/infrastructure/usage_stats.hpp"
#include "stakeholder_map/presentation/about_window.hpp"
#include "stakeholder_map/presentation/donation_nag.hpp"
#include "stakeholder_map/presentation/main_window.hpp"
#include "stakeholder_map/presentation/update_window.hpp"
#include "stakeholder_map/utils/atomic_file.hpp"
#include "stakeholder_map/utils/paths.hpp"

namespace stakeholder_map::presentation {

namespace {

constexpr int UPDATE_POLL_MS = 120;
constexpr int FIRST_RUN_ABOUT_DELAY_MS = 300;
constexpr int DONATION_NAG_DELAY_MS = 900;

}  // namespace

// ---------------------------------------------------------------- release check

void MainWindow::command_check_update(bool silent) {
  if (_update_running) return;
  _update_running = true;
  if (!silent) _flash("Memeriksa pembaruan\u2026");
  _update_check.reset();  // the previous check has delivered its result: this only joins it
  _update_check = std::make_unique<infrastructure::WorkerThread>(
      "update-check", [this, box = root_.mailbox(), alive = lifetime_.watch(),
                       url = network_.update_url](const infrastructure::Cancellation& cancel) {
        auto result = infrastructure::updates::check_for_update(
            url, std::string(config::APP_VERSION), infrastructure::updates::DEFAULT_TIMEOUT,
            &cancel);
        // Runs on the Tcl thread, and only while this window lives.
        box->post(alive, [this, result = std::move(result)] { _update_result = result; });
      });
  _update_poll = root_.after(UPDATE_POLL_MS, [this, silent] { _poll_update(silent); });
}

void MainWindow::_poll_update(bool silent) {
  if (!_update_result) {
    _update_poll = root_.after(UPDATE_POLL_MS, [this, silent] { _poll_update(silent); });
    return;
  }
  const application::UpdateCheckResult result = *_update_result;
  _update_result.reset();
  _update_running = false;
  _open_when_no_modal([this, result, silent] { _handle_update_result(result, silent); });
}

void MainWindow::_handle_update_result(const application::UpdateCheckResult& result, bool silent) {
  if (!result.error().empty()) {
    if (!silent) {
      ask()->show_warning("Periksa Pembaruan", "Tidak dapat memeriksa pembaruan.\n\n" + result.error());
    }
  } else if (result.available() && result.info()) {
    _show_update_dialog(*result.info(), result.current_version());
  } else if (!silent) {
    ask()->show_info("Periksa Pembaruan", "Aplikasi sudah versi terbaru (v" + result.current_version() + ").");
  }
}

void MainWindow::_show_update_dialog(const application::UpdateInfo& info, const std::string& versi_lokal) {
  UpdateWindow::open(theme_, ".", info, versi_lokal,
                     {.downloads = _downloads,
                      .download_folder = infrastructure::updates::download_folder,
                      .open_folder = network_.open_folder,
                      .download_options = {}});
}

// ---------------------------------------------------------------- About and licence

void MainWindow::command_show_about() {
  AboutWindow::open(theme_, ".", app_icon_,
                    {.show_license = [this] { command_show_license(); }, .open_address = network_.open_address});
}

void MainWindow::command_show_license() { LicenseWindow::open(theme_, "."); }

void MainWindow::open_support() { network_.open_address(std::string(config::SUPPORT_URL)); }

// ---------------------------------------------------------------- usage state and report

// Reading the state takes no lock, so the window decides at once; the
// changes wait for the lock on the thread, never on the window, and the
// window's exit cancels a wait, which drops that change.
void MainWindow::_start_usage_bookkeeping() {
  const std::optional<std::string> event = settings_.usage_ping_event();
  const bool count_reminder = settings_.donation_nag_allowed(config::DONATION_NAG_LIMIT);
  if (count_reminder && !_about_shown_on_start) {  // else the first-run About carries the invitation
    _nag_job = root_.after(DONATION_NAG_DELAY_MS, [this] { _open_when_no_modal([this] { show_donation_nag(); }); });
  }
  _usage_report = std::make_unique<infrastructure::WorkerThread>(
      "usage-report",
      [this, event, count_reminder, url = network_.usage_url](const infrastructure::Cancellation& cancel) {
        _record_start(event, count_reminder, url, cancel);
      });
}

void MainWindow::_record_start(const std::optional<std::string>& event, bool count_reminder, const std::string& url,
                               const infrastructure::Cancellation& cancellation) {
  // Only the settings are used here; they outlive the window, which waits
  // for this thread when it goes. The start is counted before the report
  // reads the count, which includes it.
  const std::stop_token stop = cancellation.stop_token();
  settings_.record_use(stop);
  if (count_reminder) settings_.mark_donation_nag(stop);
  if (!event) return;
  const std::string id = settings_.device_id(stop);
  const std::int64_t count = settings_.pending_count();
  if (infrastructure::report_activity(url, config::APP_VERSION, *event, id, count, infrastructure::USAGE_TIMEOUT,
                                      &cancellation)) {
    settings_.mark_usage_reported(*event, stop);
  }
}

// ---------------------------------------------------------------- first run and reminder

std::filesystem::path MainWindow::_first_run_flag_path() { return utils::app_data_dir() / ".first_run_done"; }

void MainWindow::_maybe_show_about_on_first_run() {
  _about_shown_on_start = false;
  std::optional<std::filesystem::path> marker;
  try {
    marker = _first_run_flag_path();
  } catch (const std::exception&) {
    // No application-data folder: the marker counts as missing and cannot be written.
  }
  std::error_code error;
  if (marker && std::filesystem::symlink_status(*marker, error).type() != std::filesystem::file_type::not_found &&
      !error) {
    return;
  }
  _about_shown_on_start = true;
  if (marker) {
    std::filesystem::create_directories(marker->parent_path(), error);
    // Complete or absent, never empty as a full disk would leave it: a
    // marker that cannot be written is retried at the next start.
    try {
      utils::write_file_atomically(*marker, config::APP_VERSION);
    } catch (const std::filesystem::filesystem_error&) {
    }
  }
  _about_job = root_.after(FIRST_RUN_ABOUT_DELAY_MS,
                           [this] { _open_when_no_modal([this] { command_show_about(); }); });
}

void MainWindow::show_donation_nag() {
  DonationNagWindow::open(theme_, ".", [this] { open_support(); });
}

}  // namespace stakeholder_map::presentation
