// The main window's user commands: project files, CSV and report, the
// stakeholders, the look and the information boxes. Each runs a guard, at
// most one dialog, one service call, then navigation or a refresh and a
// short message in the status bar.

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "stakeholder_map/application/path_suffix.hpp"
#include "stakeholder_map/application/sample_data.hpp"
#include "stakeholder_map/config/constants.hpp"
#include "stakeholder_map/domain/exceptions.hpp"
#include "stakeholder_map/infrastructure/exporters.hpp"
#include "stakeholder_map/infrastructure/exporters/pdf_report_exporter.hpp"
#include "stakeholder_map/infrastructure/importers.hpp"
#include "stakeholder_map/infrastructure/mappers.hpp"
#include "stakeholder_map/infrastructure/repositories.hpp"
#include "stakeholder_map/presentation/busy_cursor.hpp"
#include "stakeholder_map/presentation/dialogs/placement.hpp"
#include "stakeholder_map/presentation/main_window.hpp"
#include "stakeholder_map/presentation/out_of_memory.hpp"
#include "stakeholder_map/utils/logging_config.hpp"
#include "stakeholder_map/utils/paths.hpp"

namespace stakeholder_map::presentation {

namespace {

// Copies each pair of the constant table into strings of its own and keeps the table's order, so
// the first entry there is also the first in the dialog's list.
std::vector<FileType> file_types(const config::FileTypeList& list) {
  std::vector<FileType> types;
  for (const auto& [description, pattern] : list) {
    types.push_back({std::string(description), std::string(pattern)});
  }
  return types;
}

// Rounds to two places for display: 3.666 gives "3.67" and 4 gives "4.00". snprintf cuts a text
// that would not fit the buffer instead of writing past its end.
std::string two_decimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Appends to `text` in place and starts with a blank line, so callers chain sections without
// adding separators. The lines come in the map's key order; an empty map leaves the heading alone.
template <class E>
void append_counts(std::string& text, std::string_view heading, const std::map<E, int>& counts) {
  text += "\n\n" + std::string(heading);
  for (const auto& [member, count] : counts) {
    text += "\n  \u2022 " + std::string(domain::label(member)) + ": " + std::to_string(count);
  }
}

// An error a project file, a CSV file or the file system gives for bad
// input, or the memory running out while `file` is worked on: shown to the
// user, the open project untouched.
template <class Action>
std::optional<std::string> file_error_of(const std::filesystem::path& file, Action&& action) {
  // An empty result means success, so callers write `if (auto error = ...)` for the failure
  // branch. Exception types not listed below pass through to the caller; an action that can throw
  // others needs its own handling, as command_export_report has.
  try {
    action();
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    // The only branch that uses `file`: the other errors are shown with the text they carry
    // themselves.
    return out_of_memory_message(file);
  } catch (const domain::DomainError& error) {
    return error.what();
  } catch (const std::filesystem::filesystem_error& error) {
    return error.what();
  } catch (const infrastructure::ContentError& error) {
    return error.what();
  } catch (const infrastructure::DecodingError& error) {
    return error.what();
  } catch (const infrastructure::EncodingError& error) {
    return error.what();
  }
}

// The folder a file dialog opens in: the program's default folder, made
// when missing. One that cannot be made (a plain file has its name, the
// parent is read-only) must not end the command: the dialog opens in the
// home folder instead, or wherever Tk starts when even that is unknown.
std::string dialog_folder(std::filesystem::path (*default_folder)()) {
  try {
    // The folder function is called here, inside the try, and not by the callers, because making
    // the folder is the step that may throw.
    return default_folder().string();
  } catch (const std::filesystem::filesystem_error& error) {
    utils::get_logger("stakeholder_map.presentation.main_window")
        .warning("Folder bawaan tidak dapat dibuat, dialog dibuka di folder rumah: %s", error.what());
  }
  try {
    return utils::home_dir().string();
  } catch (const std::filesystem::filesystem_error&) {
    return {};
  }
}

}  // namespace

// ---------------------------------------------------------------- texts

std::string capitalized(std::string_view name) {
  std::string text(name);
  // The cast to unsigned char is needed because tolower and toupper are undefined for negative
  // values, which bytes above 127 have where char is signed. "GELAP" becomes "gelap" here and
  // "Gelap" on the next line.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // An empty name has no first character to index, so it comes back empty.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// The first three labels are padded to 18 characters before the colon, so the colons line up in a
// fixed-width font. A new line in this block needs the same padding.
std::string statistics_text(const application::ProjectStatistics& stats) {
  std::string text = "Total stakeholder : " + std::to_string(stats.total()) +
                     "\nRata-rata pengaruh: " + two_decimals(stats.avg_influence()) +
                     "\nRata-rata minat   : " + two_decimals(stats.avg_interest()) +
                     "\n\nDistribusi kuadran:";
  // The quadrants have their own loop because they are named by short_label, while append_counts
  // uses label.
  for (const auto& [quadrant, count] : stats.by_quadrant()) {
    text += "\n  \u2022 " + std::string(domain::short_label(quadrant)) + ": " +
            std::to_string(count);
  }
  append_counts(text, "Kategori:", stats.by_category());
  append_counts(text, "Sikap:", stats.by_attitude());
  return text;
}

// Builds text only and changes no setting. The parentheses round the conditionals are required: +
// binds tighter than ?:, so without them the text joined so far would become the condition.
std::string preferences_text(const config::AppSettings& settings) {
  return "Tema          : " + capitalized(settings.theme) +
         "\nStatus bar    : " + (settings.show_status_bar ? "Aktif" : "Nonaktif") +
         "\nKonfirmasi hapus: " + (settings.confirm_on_delete ? "Ya" : "Tidak") +
         "\nLevel log     : " + settings.log_level;
}

// ---------------------------------------------------------------- shared members

void MainWindow::_flash(const std::string& text) { status_->flash(text); }

// True means that the caller may go on to replace or close the project, or to exit. Commands call
// it before their own dialog, so a cancel here ends them with nothing changed.
bool MainWindow::_confirm_discard() {
  if (!service_.has_project() || !service_.is_dirty()) return true;
  const auto answer = ask()->ask_yes_no_cancel(
      "Perubahan belum disimpan", "Simpan perubahan sebelum melanjutkan?",
      {.yes_text = "Simpan", .no_text = "Jangan Simpan", .cancel_text = "Batal"});
  // No value is the cancel button; a value of false is the choice not to save, which falls through
  // to the end.
  if (!answer) return false;
  if (*answer) {
    command_save();
    // command_save returns nothing, and the user may cancel its file dialog or the write may fail.
    // The dirty flag is therefore the test: still dirty means not saved, and the caller stops.
    return !service_.is_dirty();
  }
  // Nothing is dropped at this point. If the user then cancels the caller's next dialog, the
  // project is still open with its unsaved changes.
  return true;
}

// Runs `call` before returning, so lambdas may capture the caller's locals by reference. Only
// DomainError is turned into a box; any other exception goes on to the caller.
bool MainWindow::_domain_call(const std::string& failure_title, const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const domain::DomainError& error) {
    ask()->show_error(failure_title, error.what());
    return false;
  }
}

// The project guard comes first and explains itself in a box; a missing selection gets only a
// status message. Callers just return on null, since the reason has already been shown.
views::StakeholderPtr MainWindow::_stakeholder_to_change() {
  if (!_require_project()) return nullptr;
  auto stakeholder = _current_stakeholder();
  if (!stakeholder) _flash("Pilih stakeholder terlebih dahulu.");
  return stakeholder;
}

bool MainWindow::_require_project() {
  if (service_.has_project()) return true;
  ask()->show_info("Belum ada proyek", "Buat atau buka proyek terlebih dahulu.");
  return false;
}

bool MainWindow::_require_export_data() {
  // has_project is tested first because the second operand dereferences the project.
  if (service_.has_project() && service_.project()->stakeholder_count() > 0) return true;
  _flash("Tidak ada data untuk diekspor.");
  return false;
}

// ---------------------------------------------------------------- project files

void MainWindow::command_new_project() {
  // Unsaved changes are settled before the form opens, so nobody fills in a form for a command
  // that is then cancelled.
  if (!_confirm_discard()) return;
  const auto data = ask()->new_project();
  if (!data) return;
  if (!_domain_call("Gagal", [&] { service_.new_project(data->name, data->description); })) return;
  // Reached only when the service accepted the input; after a refusal the user stays on the
  // current page.
  navigate("dashboard");
  _flash("Proyek '" + data->name + "' dibuat.");
}

void MainWindow::command_load_sample() {
  if (!_confirm_discard()) return;
  // Declared outside the lambda because the name and the count are read after the call. The shared
  // pointer also keeps the project alive while the box below is open.
  std::shared_ptr<domain::Project> project;
  if (!_domain_call("Gagal memuat contoh",
                    [&] { project = application::create_sample_project(service_); })) {
    return;
  }
  navigate("dashboard");
  _flash("Data contoh '" + project->name + "' dimuat.");
  ask()->show_info(
      "Data contoh dimuat",
      "Proyek '" + project->name + "' dibuat dan dijadikan proyek aktif.\n" +
          "Buka halaman Daftar Stakeholder dan Matriks Power/Interest untuk melihat " +
          std::to_string(project->stakeholder_count()) +
          " stakeholder contoh beserta penilaiannya.\n\n" +
          "Proyek contoh ini belum disimpan; gunakan Simpan (Ctrl+S) bila ingin menyimpannya "
          "sebagai berkas proyek.");
}

void MainWindow::command_open_project() {
  if (!_confirm_discard()) return;
  const std::string chosen = ask()->ask_open_filename(
      {.title = "Buka Proyek",
       .initial_dir = dialog_folder(&utils::default_projects_dir),
       .file_types = file_types(config::PROJECT_FILE_DIALOG_TYPES)});
  // An empty name is how a cancelled dialog arrives here; the open project has not been touched
  // yet.
  if (chosen.empty()) return;
  std::shared_ptr<domain::Project> project;
  if (auto error = file_error_of(chosen, [&] {
        // Lives only inside the lambda, so it is destroyed on success and during unwinding alike,
        // before the error box can open.
        const BusyCursor busy(root_);
        project = service_.open_project(chosen);
      })) {
    ask()->show_error("Gagal membuka proyek", *error);
    return;
  }
  navigate("dashboard");
  _flash("Proyek '" + project->name + "' dibuka.");
}

// A project that has a file is written there without a question; one without a file takes the
// route through command_save_as. _confirm_discard relies on both routes having finished when this
// returns.
void MainWindow::command_save() {
  if (!service_.has_project()) {
    _flash("Tidak ada proyek untuk disimpan.");
    return;
  }
  if (!service_.current_path()) {
    command_save_as();
    return;
  }
  // No target tells _save_project_to to use the project's own file.
  _save_project_to(std::nullopt);
}

void MainWindow::command_save_as() {
  if (!service_.has_project()) {
    _flash("Tidak ada proyek untuk disimpan.");
    return;
  }
  // Holds the name as chosen in the dialog, without the suffix rule applied to it.
  const auto target = _ask_save_target(
      {.title = "Simpan Proyek Sebagai",
       .initial_dir = dialog_folder(&utils::default_projects_dir),
       .initial_file = service_.project()->name + std::string(config::PROJECT_FILE_EXTENSION),
       .default_extension = std::string(config::PROJECT_FILE_EXTENSION),
       .file_types = file_types(config::PROJECT_FILE_DIALOG_TYPES)},
      [](const std::filesystem::path& p) {
        // Must give the same name as the writer does. Otherwise _ask_save_target would look for an
        // existing file under one name while another is replaced.
        return application::with_default_suffix(p, config::PROJECT_FILE_EXTENSION);
      });
  if (!target) return;
  _save_project_to(target);
}

// Saves to `target`, or to the project's own file when there is none.
void MainWindow::_save_project_to(const std::optional<std::filesystem::path>& target) {
  std::filesystem::path saved;
  // This path only names the file in an out-of-memory message. What is written is decided by
  // `target` alone, which goes to the service unchanged, also when empty.
  if (auto error = file_error_of(target.value_or(service_.current_path().value_or("")), [&] {
        const BusyCursor busy(root_);
        saved = service_.save_project(target);
      })) {
    ask()->show_error("Gagal menyimpan", *error);
    return;
  }
  // Shows the path the service returned and not `target`, which is empty for a plain save and may
  // lack the suffix.
  _flash("Tersimpan di " + saved.string());
}

void MainWindow::command_close_project() {
  if (!service_.has_project()) return;
  if (!_confirm_discard()) return;
  service_.close_project();
  _flash("Proyek ditutup.");
}

void MainWindow::command_exit() {
  // A close request while a form or box is open would end the program once
  // that modal returns, after its change, unasked: the modal is shown instead.
  if (modal_depth_ > 0) {
    // The answer "." means that no window above the main one was found, so there is nothing to
    // raise and the close request is simply dropped.
    const std::string modal = dialogs::topmost_window(root_, ".");
    if (modal != ".") dialogs::raise_and_focus(root_, modal);
    return;
  }
  if (!_confirm_discard()) return;
  // Reached only with no modal open and with the changes saved, absent or given up by the user.
  root_.destroy_later(".");
}

// ---------------------------------------------------------------- CSV and report

void MainWindow::command_export_csv() {
  if (!_require_export_data()) return;
  const auto target = _ask_save_target(
      {.title = "Ekspor ke CSV",
       .initial_dir = dialog_folder(&utils::default_exports_dir),
       .initial_file = service_.project()->name + ".csv",
       .default_extension = ".csv",
       .file_types = file_types(config::CSV_FILE_DIALOG_TYPES)},
      [](const std::filesystem::path& p) {
        // The rule takes its suffix from the exporter's own constant, so the name checked for an
        // existing file follows the exporter if that constant changes.
        return application::with_forced_suffix(p, infrastructure::CsvExporter::kExtension,
                                               application::LeadingDots::first_only);
      });
  if (!target) return;
  infrastructure::CsvExporter exporter;
  std::filesystem::path saved;
  if (auto error = file_error_of(*target, [&] {
        const BusyCursor busy(root_);
        // `saved` is the name reported by the service; the message uses it because the suffix rule
        // can make it differ from the chosen one.
        saved = service_.export_stakeholders(exporter, *target);
      })) {
    ask()->show_error("Gagal ekspor", *error);
    return;
  }
  _flash("Diekspor ke " + saved.string());
}

void MainWindow::command_export_report() {
  if (!_require_export_data()) return;
  const auto target = _ask_save_target(
      {.title = "Ekspor Laporan PDF",
       .initial_dir = dialog_folder(&utils::default_exports_dir),
       .initial_file = "Laporan " + service_.project()->name + ".pdf",
       .default_extension = ".pdf",
       .file_types = file_types(config::PDF_FILE_DIALOG_TYPES)},
      [](const std::filesystem::path& p) { return application::with_forced_suffix(p, ".pdf"); });
  if (!target) return;
  infrastructure::PdfReportExporter exporter;
  std::filesystem::path saved;
  // Beyond the file errors, drawing the figure and the PDF back end report
  // their own failures (a damaged figure, a font or drawing error) with
  // other exception types; each is shown, none escapes.
  try {
    const BusyCursor busy(root_);
    // The figure is drawn while the arguments are evaluated, before the export starts. It has to
    // stay inside the try, since _matrix_png_bytes passes on the drawing errors.
    saved = service_.export_report(exporter, *target, _matrix_png_bytes());
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its handler must stand before the general one or
    // this message would never be shown.
    ask()->show_error("Gagal ekspor laporan", out_of_memory_message(*target));
    return;
  } catch (const std::exception& failure) {
    ask()->show_error("Gagal ekspor laporan", failure.what());
    return;
  }
  _flash("Laporan PDF diekspor ke " + saved.string());
}

// The figure shows the whole project whatever the search holds; the page on
// screen gets its own list back afterwards and stays below the active page.
application::MatrixPng MainWindow::_matrix_png_bytes() {
  // Must be read before _ensure_view, which creates a missing page and would make the answer true
  // in every case.
  const bool cached = cached_view("matrix") != nullptr;
  views::BaseView* page = _ensure_view("matrix");
  if (!cached) {
    // A page created just now would lie above the one the user is looking at, so the active page
    // is raised again. A cached page needs no such step.
    if (views::BaseView* active = _active_view()) root_.call("raise", active->path());
  }
  auto* matrix = dynamic_cast<views::MatrixView*>(page);
  // No value here means a report without the figure, not a failed export.
  if (!matrix) return std::nullopt;
  matrix->refresh();
  application::MatrixPng png;
  try {
    png = matrix->render_matrix_png_bytes();
  } catch (...) {
    // The searched list is put back on the failure path as well; otherwise the matrix page would
    // go on showing the whole project while a search is active. The exception then continues to
    // command_export_report.
    matrix->show(_current_items());
    throw;
  }
  matrix->show(_current_items());
  return png;
}

void MainWindow::command_import_csv() {
  if (!_require_project()) return;
  const std::string chosen = ask()->ask_open_filename(
      {.title = "Impor dari CSV",
       .initial_dir = dialog_folder(&utils::default_projects_dir),
       .file_types = file_types(config::CSV_FILE_DIALOG_TYPES)});
  if (chosen.empty()) return;
  infrastructure::CsvImporter importer;
  application::ImportResult result;
  // `result` is read only after success: on an error the command returns before the counts are
  // used.
  if (auto error = file_error_of(chosen, [&] {
        const BusyCursor busy(root_);
        result = service_.import_stakeholders(importer, chosen);
      })) {
    ask()->show_error("Gagal impor", *error);
    return;
  }
  navigate("list");
  std::string message = std::to_string(result.total()) + " stakeholder diimpor dari CSV.";
  // The second sentence appears only when rows were left out. With a total of 12 and 3 skipped,
  // the message reads "12 stakeholder diimpor dari CSV. 3 baris dilewati (tanpa nama)."
  if (result.skipped != 0) {
    message += " " + std::to_string(result.skipped) + " baris dilewati (tanpa nama).";
  }
  _flash(message);
}

// The target a save dialog confirmed. The writer may put another suffix on
// it (`written_as`), and the dialog only confirmed replacing the name it
// showed: when the written name is another existing file, the user is asked
// before it is replaced. None when the user cancelled either question.
std::optional<std::filesystem::path> MainWindow::_ask_save_target(const FileDialogRequest& request,
                                                                  const NamingRule& written_as) {
  const std::string chosen = ask()->ask_save_filename(request);
  if (chosen.empty()) return std::nullopt;
  const std::filesystem::path path(chosen);
  std::filesystem::path written;
  try {
    written = written_as(path);
  } catch (const std::filesystem::filesystem_error&) {
    return path;  // no file name: the writer reports it
  }
  std::error_code ignored;
  // If "data.txt" is chosen and the rule gives "data.csv", the question is asked only when
  // data.csv exists. An unchanged name was already confirmed by the dialog. The error_code
  // overload does not throw for a path it cannot examine; that counts as not existing.
  if (written != path && std::filesystem::exists(written, ignored)) {
    const bool replace = ask()->ask_confirm(
        "Timpa berkas?",
        "Berkas '" + written.filename().string() + "' sudah ada. Ganti berkas tersebut?",
        {.yes_text = "Ganti", .no_text = "Batal", .danger = true});
    if (!replace) return std::nullopt;
  }
  // Returns the chosen name and not `written`, because the writer applies its suffix rule itself.
  return path;
}

// ---------------------------------------------------------------- stakeholders

void MainWindow::command_add_stakeholder() {
  if (!_require_project()) return;
  // No initial input means a new entry; command_edit_stakeholder passes the current values to the
  // same form.
  const auto input = ask()->stakeholder_form("Tambah Stakeholder", std::nullopt);
  if (!input) return;
  std::shared_ptr<domain::Stakeholder> added;
  if (!_domain_call("Gagal", [&] { added = service_.add_stakeholder(*input); })) return;
  // Navigation comes before the selection, so that the list page is the one on screen when the new
  // row is selected in it.
  navigate("list");
  if (auto* list = dynamic_cast<views::StakeholderListView*>(cached_view("list"))) {
    list->select(added->id);
  }
  _flash("Stakeholder '" + added->name + "' ditambahkan.");
}

void MainWindow::command_edit_stakeholder() {
  const auto stakeholder = _stakeholder_to_change();
  if (!stakeholder) return;
  // The form works on an input made from the entity. The entity itself is changed only through the
  // service below, so cancelling the form leaves it as it was.
  const auto input = ask()->stakeholder_form(
      "Ubah Stakeholder", application::StakeholderInput::from_entity(*stakeholder));
  if (!input) return;
  std::shared_ptr<domain::Stakeholder> updated;
  if (!_domain_call("Gagal",
                    [&] { updated = service_.update_stakeholder(stakeholder->id, *input); })) {
    return;
  }
  // The panel is given the entity that the service returned, so it shows the values after the
  // update.
  detail_->show(updated);
  _flash("Stakeholder '" + updated->name + "' diperbarui.");
}

void MainWindow::command_delete_stakeholder() {
  const auto stakeholder = _stakeholder_to_change();
  if (!stakeholder) return;
  // With confirm_on_delete off, the && stops before the question and the removal goes ahead
  // directly.
  if (settings_.confirm_on_delete &&
      !ask()->ask_confirm("Hapus stakeholder", "Hapus '" + stakeholder->name + "' dari proyek?",
                             {.yes_text = "Hapus", .no_text = "Batal", .danger = true})) {
    return;
  }
  if (!_domain_call("Gagal", [&] { service_.remove_stakeholder(stakeholder->id); })) return;
  // Cleared only after a successful removal; when the service refuses, the panel keeps its
  // stakeholder.
  detail_->show(nullptr);
  _flash("Stakeholder dihapus.");
}

void MainWindow::command_focus_search() { toolbar_->focus_search(); }

// ---------------------------------------------------------------- look and information

void MainWindow::set_theme(std::string_view name) {
  // The steps are ordered: the theme is applied before the layout is rebuilt with it, the project
  // state is then filled into the new chrome, and the message comes last so that it goes to the
  // status bar then in place.
  settings_.theme = std::string(name);
  theme_.apply(name);
  _rebuild_layout();
  _show_project_state();
  _flash("Tema: " + capitalized(name));
}

// Any name other than "terang" switches to "terang", so the toggle moves between just these two.
void MainWindow::command_toggle_theme() { set_theme(theme_.name() == "terang" ? "gelap" : "terang"); }

void MainWindow::command_show_statistics() {
  // Has its own check instead of _require_project, because this box only states that no project is
  // active and does not ask for one.
  if (!service_.has_project()) {
    ask()->show_info("Statistik", "Belum ada proyek aktif.");
    return;
  }
  // The text is built once, when the box opens.
  ask()->show_info("Statistik Proyek", statistics_text(service_.statistics()));
}

void MainWindow::command_preferences() { ask()->show_info("Preferensi", preferences_text(settings_)); }

void MainWindow::command_show_guide() {
  // The guide belongs to the page on screen; with no active page the command does nothing.
  if (views::BaseView* page = _active_view()) page->show_guide();
}

}  // namespace stakeholder_map::presentation
