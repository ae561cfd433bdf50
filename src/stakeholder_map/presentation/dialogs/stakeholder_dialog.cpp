/*
 * Runs the modal stakeholder form from its first widget to its answer. The static open builds a
 * dialog object, which creates the window, lays out the three tabs and fills them, and then waits
 * until that window is destroyed. In between, control sits in callbacks that hold a pointer to the
 * object: one reads the widgets into result_ and destroys the window, one clears result_ and
 * destroys it, and one opens the guide over the form. Tk variables link most inputs to the object,
 * while the two multi-line texts are reached through their widget paths. Turning values into texts
 * and back, with the checks, is left to stakeholder_form.
 */
#include "stakeholder_map/presentation/dialogs/stakeholder_dialog.hpp"

#include <utility>

#include "stakeholder_map/presentation/dialogs/form_window.hpp"
#include "stakeholder_map/presentation/dialogs/page_guide_dialog.hpp"
#include "stakeholder_map/presentation/dialogs/placement.hpp"
#include "stakeholder_map/presentation/dialogs/stakeholder_form.hpp"
#include "stakeholder_map/presentation/icons.hpp"
#include "stakeholder_map/presentation/widgets.hpp"

namespace stakeholder_map::presentation::dialogs {

using application::StakeholderInput;

// ------------------------------------------------------------------- guide

const std::vector<GuideRow> JENIS_ROWS{
    {"Individu", "Satu orang, misalnya pejabat, tenaga ahli, atau tokoh masyarakat."},
    {"Kelompok", "Sekumpulan orang dengan kepentingan sama, misalnya komunitas atau paguyuban."},
    {"Organisasi", "Lembaga, instansi, atau perusahaan, misalnya OPD, kampus, atau vendor."},
};

// As in the other tables here, the first column repeats by hand the labels that the comboboxes
// take from labels_of. Nothing ties the two together, so a label renamed in the domain has to be
// changed here as well.
const std::vector<GuideRow> KATEGORI_ROWS{
    {"Internal", "Berada di dalam organisasi dan ikut menjalankan kegiatan."},
    {"Eksternal", "Berada di luar organisasi, tetapi terdampak atau memengaruhi kegiatan."},
};

const std::vector<GuideRow> SIKAP_ROWS{
    {"Pendukung", "Mendukung inisiatif; dapat dilibatkan sebagai penggerak."},
    {"Netral", "Belum menentukan sikap; perlu didekati agar tidak berbalik menolak."},
    {"Penghambat", "Menolak atau berpotensi menghambat; perlu pendekatan khusus."},
    {"Belum diketahui", "Sikap belum terpetakan dan masih perlu ditelusuri."},
};

const std::vector<GuideRow> FREKUENSI_ROWS{
    {"Harian", "Komunikasi setiap hari, untuk stakeholder yang sangat aktif."},
    {"Mingguan", "Komunikasi sekali seminggu."},
    {"Bulanan", "Komunikasi sekali sebulan."},
    {"Triwulanan", "Komunikasi setiap tiga bulan."},
    {"Sesuai kebutuhan", "Komunikasi hanya saat ada hal yang perlu dibicarakan."},
    {"Belum diatur", "Frekuensi komunikasi belum ditetapkan."},
};

const std::vector<GuideRow> KANAL_ROWS{
    {"Rapat", "Pertemuan langsung maupun daring."},
    {"Email", "Korespondensi tertulis resmi."},
    {"Telepon", "Panggilan suara."},
    {"WhatsApp", "Pesan instan sehari-hari."},
    {"Laporan tertulis", "Dokumen resmi, misalnya laporan atau surat."},
    {"Belum diatur", "Kanal komunikasi belum ditetapkan."},
};

const std::string STAKEHOLDER_GUIDE_INTRO =
    "Formulir ini merekam satu stakeholder beserta penilaian pengaruh dan kepentingannya: "
    "identitas pada tab Profil, penilaian & kontak, lalu rencana engagement.";

std::string stakeholder_guide_title(std::string_view window_title) {
  return "Panduan — " + std::string(window_title);
}

// Built anew on each call, so SKALA_BLOCK and KUADRAN_BLOCK, which come from outside this source
// file, are read when the guide opens and not during static initialisation, whose order across
// source files is not fixed.
std::vector<GuideBlock> stakeholder_guide_blocks() {
  return {
      heading_block("Isi tiap tab"),
      paragraph_block("Profil — identitas dasar: nama (wajib diisi), organisasi, peran/jabatan, "
                      "jenis, dan kategori stakeholder."),
      paragraph_block("Penilaian & Kontak — nilai pengaruh dan kepentingan pada skala 1–5, sikap, "
                      "tag, email/telepon, serta catatan."),
      paragraph_block("Engagement — frekuensi dan kanal komunikasi, penanggung jawab, serta "
                      "rencana keterlibatan."),
      heading_block("Arti pilihan kolom"),
      paragraph_block("Jenis — bentuk entitas stakeholder yang dicatat."),
      table_block({"Jenis", "Artinya"}, JENIS_ROWS),
      paragraph_block("Kategori — letak stakeholder terhadap organisasi."),
      table_block({"Kategori", "Artinya"}, KATEGORI_ROWS),
      paragraph_block("Sikap — kecenderungan stakeholder terhadap inisiatif."),
      table_block({"Sikap", "Artinya"}, SIKAP_ROWS),
      paragraph_block("Tag — kata kunci bebas untuk menandai stakeholder, misalnya \"pemerintah\", "
                      "\"media\", atau \"pendanaan\". Beberapa tag dipisahkan dengan koma; tag "
                      "dipakai untuk menyaring dan mencari stakeholder di halaman Daftar."),
      paragraph_block("Catatan — keterangan bebas sebagai konteks tambahan tentang stakeholder, "
                      "misalnya riwayat hubungan, preferensi komunikasi, atau hal penting yang "
                      "perlu diingat. Catatan tampil di panel detail dan ikut tersimpan saat data "
                      "diekspor."),
      heading_block("Komunikasi & engagement"),
      paragraph_block("Frekuensi komunikasi — seberapa sering komunikasi dijadwalkan."),
      table_block({"Frekuensi", "Artinya"}, FREKUENSI_ROWS),
      paragraph_block("Kanal komunikasi — sarana yang dipakai untuk berkomunikasi."),
      table_block({"Kanal", "Artinya"}, KANAL_ROWS),
      paragraph_block("Penanggung jawab — orang yang bertanggung jawab menjalankan rencana "
                      "komunikasi dengan stakeholder ini."),
      paragraph_block("Rencana keterlibatan — langkah atau agenda konkret untuk melibatkan "
                      "stakeholder, misalnya jadwal konsultasi atau bentuk partisipasinya."),
      heading_block("Skala pengaruh & kepentingan"),
      paragraph_block("Pengaruh = seberapa besar kemampuan stakeholder memengaruhi keputusan atau "
                      "jalannya kegiatan. Kepentingan = seberapa besar stakeholder berkepentingan "
                      "atas hasilnya. Nilai 3 ke atas dianggap tinggi dan menjadi penentu kuadran."),
      SKALA_BLOCK,
      heading_block("Kuadran Power/Interest"),
      paragraph_block("Kombinasi kedua nilai menempatkan stakeholder pada salah satu kuadran "
                      "berikut, yang menentukan strategi pendekatannya."),
      KUADRAN_BLOCK,
  };
}

// -------------------------------------------------------------------- form

std::optional<StakeholderInput> StakeholderDialog::open(
    std::string_view parent, const ThemeManager& theme,
    const std::optional<StakeholderInput>& initial, std::string_view window_title) {
  // The dialog lives on this stack frame for as long as the form is open. The callbacks of its
  // buttons and bindings capture its address, so it must not be moved or end before the window
  // does.
  StakeholderDialog dialog(parent, theme, initial.value_or(StakeholderInput{}), window_title);
  // Runs the event loop until the window is destroyed, by whatever means. result_ starts empty and
  // only on_submit fills it, so each other way of closing the form returns none.
  theme.tk().wait_window(dialog.path_);
  return dialog.result_;
}

// Members are initialised in the order of their declaration, not of this list: tk_ has to stay
// declared before path_ and the Tk variables, because their initialisers use it.
StakeholderDialog::StakeholderDialog(std::string_view parent, const ThemeManager& theme,
                                     const StakeholderInput& initial,
                                     std::string_view window_title)
    : tk_(theme.tk()), theme_(theme), path_(tk_.child_path(parent, "stakeholder")) {
  create_form_window(tk_, path_, parent, window_title, theme_.colors());
  try {
    show(parent, initial);
  } catch (...) {
    // The buttons already made call back into this object, which the
    // exception is about to end: take their window down with it.
    destroy_form_window(tk_, path_);
    // The destructor does not run for an object whose constructor throws, so the clean-up above
    // cannot be left to it.
    throw;
  }
}

// The window goes first, while the members are still alive for any <Destroy> callback that runs
// because of it. Only then do the members end in reverse order, handles_ before the Tk variables
// the inputs were linked to. After an ordinary wait the window is already gone, so
// destroy_form_window has to accept a path that no longer exists.
StakeholderDialog::~StakeholderDialog() { destroy_form_window(tk_, path_); }

// The order matters: build sets the widget paths that populate and the focus call use, and the
// form is filled before its size is measured for placement.
void StakeholderDialog::show(std::string_view parent, const StakeholderInput& initial) {
  build();
  populate(initial);
  // This only queues the move, which happens in a later idle pass once two passes in a row find
  // the same requested sizes. With the default rule, a form asking for 600 x 500 over a 1000 x 800
  // parent at 100,50 lands at 300,150: half of the 400 free pixels across, a third of the 300 free
  // pixels down.
  move_over(tk_, path_, parent);
  // Tk refuses a grab on a window that is not viewable yet, and this one has only just been
  // created.
  tk_.grab_when_viewable(path_);
  tk_.call("focus", "-force", name_entry_);
  // On the toplevel, so Escape cancels from every widget of every tab. Enter
  // is deliberately left alone: it does not submit.
  handles_.push_back(tk_.bind(path_, "<Escape>", [this] { on_cancel(); }));
}

void StakeholderDialog::build() {
  const Palette& c = theme_.colors();
  const std::string outer = path_ + ".outer";
  tk_.call("frame", outer, "-background", c.bg);
  // A pair given to -pady is the space above and below, here 16 and 18 pixels.
  tk_.call("pack", outer, "-fill", "both", "-expand", 1, "-padx", 20, "-pady", tk::list(16, 18));
  tk_.call("grid", "columnconfigure", outer, 0, "-weight", 1);
  notebook_ = outer + ".notebook";
  tk_.call("ttk::notebook", notebook_);
  tk_.call("grid", notebook_, "-row", 0, "-column", 0, "-sticky", "ew");
  // The order of these calls is the order of the tabs. The first one also sets name_entry_, and
  // the other two set notes_text_ and engagement_text_, so all three must have run before populate
  // or collect.
  build_profile(tab("Profil"));
  build_assessment(tab("Penilaian & Kontak"));
  build_engagement(tab("Engagement"));

  const std::string buttons = outer + ".buttons";
  tk_.call("frame", buttons, "-background", c.bg);
  tk_.call("grid", buttons, "-row", 1, "-column", 0, "-sticky", "ew", "-pady", tk::list(14, 0));
  auto& guide = IconButton::create(buttons, theme_, [this] { show_guide(); },
                                   {.glyph = glyph("warning", tk_), .text = "Panduan"});
  tk_.call("pack", guide.path(), "-side", "left");
  auto& save = IconButton::create(buttons, theme_, [this] { on_submit(); },
                                  {.glyph = glyph("save", tk_), .text = "Simpan", .kind = "primary"});
  // Widgets packed to the right line up from the edge inwards: "Simpan" is packed first and stands
  // at the far right, with "Batal" to its left. Swapping the two pack calls would swap the
  // buttons.
  tk_.call("pack", save.path(), "-side", "right");
  auto& cancel = IconButton::create(buttons, theme_, [this] { on_cancel(); },
                                    {.glyph = glyph("close", tk_), .text = "Batal", .kind = "ghost"});
  tk_.call("pack", cancel.path(), "-side", "right", "-padx", 8);
}

// Makes an empty page with two columns of equal weight, so fields placed side by side share spare
// width evenly. The same base name is passed for each tab, so this relies on child_path returning
// a different path each time.
std::string StakeholderDialog::tab(std::string_view title) {
  const std::string frame = tk_.child_path(notebook_, "tab");
  tk_.call("frame", frame, "-background", theme_.colors().bg, "-padx", 14, "-pady", 14);
  tk_.call("grid", "columnconfigure", frame, 0, "-weight", 1);
  tk_.call("grid", "columnconfigure", frame, 1, "-weight", 1);
  // The notebook itself manages the page from here on, so the frame must not be packed or gridded
  // as well.
  tk_.call(notebook_, "add", frame, "-text", title);
  return frame;
}

void StakeholderDialog::build_profile(const std::string& tab) {
  // This is the one input whose path is kept: it takes the focus when the form opens, is handed to
  // the warning after a refused submit, and is the fallback when the guide closes.
  name_entry_ = field(tab, 0, "Nama*", name_var_, {.columnspan = 2});
  field(tab, 1, "Organisasi", org_var_, {});
  field(tab, 1, "Peran/Jabatan", role_var_, {.column = 1});
  combo(tab, 2, "Jenis", type_var_, labels_of<domain::StakeholderType>(), 0);
  combo(tab, 2, "Kategori", category_var_, labels_of<domain::StakeholderCategory>(), 1);
}

void StakeholderDialog::build_assessment(const std::string& tab) {
  // The limits of a ttk spin box bind its arrows, not what is typed, so a text such as "9" or
  // "abc" can still stand here. read_score checks it on submit.
  field(tab, 0, "Pengaruh (1–5)", influence_var_, {.spinbox = std::pair{1, 5}});
  field(tab, 0, "Kepentingan (1–5)", interest_var_, {.column = 1, .spinbox = std::pair{1, 5}});
  combo(tab, 1, "Sikap", attitude_var_, labels_of<domain::Attitude>(), 0);
  field(tab, 1, "Tag (pisahkan dengan koma)", tags_var_, {.column = 1});
  field(tab, 2, "Email", email_var_, {});
  field(tab, 2, "Telepon", phone_var_, {.column = 1});
  section_label(tab, 3, "Catatan");
  notes_text_ = text_area(tab, 4, 4);
}

void StakeholderDialog::build_engagement(const std::string& tab) {
  combo(tab, 0, "Frekuensi komunikasi", freq_var_, labels_of<domain::CommFrequency>(), 0);
  combo(tab, 0, "Kanal komunikasi", channel_var_, labels_of<domain::CommChannel>(), 1);
  field(tab, 1, "Penanggung jawab", owner_var_, {.columnspan = 2});
  section_label(tab, 2, "Rencana keterlibatan");
  engagement_text_ = text_area(tab, 3, 4);
}

// A Tk text widget has no -textvariable, so the path is returned and kept for populate to insert
// into and collect to read from. The row gets weight because a notebook asks for the size of its
// largest page: on a shorter page the text area takes up the height left over.
std::string StakeholderDialog::text_area(const std::string& parent, int row, int height) {
  tk_.call("grid", "rowconfigure", parent, row, "-weight", 1);
  const std::string text = tk_.child_path(parent, "text");
  create_text_field(tk_, text, theme_.colors(), height);
  tk_.call("grid", text, "-row", row, "-column", 0, "-columnspan", 2, "-sticky", "nsew");
  return text;
}

void StakeholderDialog::section_label(const std::string& parent, int row, std::string_view text) {
  const std::string label = tk_.child_path(parent, "section");
  create_field_label(tk_, label, text, theme_.colors(), 9);
  tk_.call("grid", label, "-row", row, "-column", 0, "-columnspan", 2, "-sticky", "w", "-pady",
           tk::list(12, 2));
}

// Builds the shared frame of one labelled input and returns its path, leaving the caller to add
// the input below the label. Each cell has a path of its own, so the fixed names ".label" and
// ".input" cannot clash between fields.
std::string StakeholderDialog::cell_frame(const std::string& parent, int row,
                                          std::string_view label, int column, int columnspan) {
  const Palette& c = theme_.colors();
  const std::string cell = tk_.child_path(parent, "cell");
  tk_.call("frame", cell, "-background", c.bg);
  // The 10 pixels go on the right side only and part a left-hand cell from its neighbour in column
  // 1.
  tk_.call("grid", cell, "-row", row, "-column", column, "-columnspan", columnspan, "-sticky", "ew",
           "-padx", tk::list(0, 10), "-pady", tk::list(8, 0));
  create_field_label(tk_, cell + ".label", label, c, 9);
  tk_.call("pack", cell + ".label", "-fill", "x");
  return cell;
}

// The input is linked to the variable by name: setting the variable changes what is shown, and
// typing changes the variable. The variable therefore has to outlive the widget, which the members
// of this class do.
std::string StakeholderDialog::field(const std::string& parent, int row, std::string_view label,
                                     const tk::Variable& variable, const Cell& cell) {
  const std::string input = cell_frame(parent, row, label, cell.column, cell.columnspan) + ".input";
  if (cell.spinbox) {
    tk_.call("ttk::spinbox", input, "-from", cell.spinbox->first, "-to", cell.spinbox->second,
             "-textvariable", variable.name(), "-width", 8);
  } else {
    tk_.call("ttk::entry", input, "-textvariable", variable.name());
  }
  tk_.call("pack", input, "-fill", "x", "-pady", tk::list(2, 0));
  return input;
}

void StakeholderDialog::combo(const std::string& parent, int row, std::string_view label,
                              const tk::Variable& variable, const std::vector<std::string>& values,
                              int column) {
  const std::string input = cell_frame(parent, row, label, column, 1) + ".input";
  // The readonly state lets the user pick from the list but not type, so the variable holds either
  // the label populate gave it or one of `values`.
  tk_.call("ttk::combobox", input, "-textvariable", variable.name(), "-values", values, "-state",
           "readonly");
  tk_.call("pack", input, "-fill", "x", "-pady", tk::list(2, 0));
}

// Setting a variable replaces its text, but inserting into a text widget adds to what is there.
// This is therefore meant for freshly built, empty widgets, and a second call would double the
// notes and the engagement plan.
void StakeholderDialog::populate(const StakeholderInput& data) {
  const StakeholderFormTexts texts = form_texts_of(data);
  name_var_.set(texts.name);
  org_var_.set(texts.organization);
  role_var_.set(texts.role);
  type_var_.set(texts.type_label);
  category_var_.set(texts.category_label);
  attitude_var_.set(texts.attitude_label);
  // The scores go in as integers, whereas collect takes them back as text, since the user may have
  // typed anything in between.
  influence_var_.set(data.influence);
  interest_var_.set(data.interest);
  email_var_.set(texts.email);
  phone_var_.set(texts.phone);
  tags_var_.set(texts.tags);
  freq_var_.set(texts.frequency_label);
  channel_var_.set(texts.channel_label);
  owner_var_.set(texts.engagement_owner);
  tk_.call(engagement_text_, "insert", "1.0", texts.engagement_plan);
  tk_.call(notes_text_, "insert", "1.0", texts.notes);
}

// Only reads the widgets and changes none of them, so after a FormInputError the form still shows
// what the user entered. The raw interpreter is passed along because the scores are parsed by
// Tcl's own number rules.
StakeholderInput StakeholderDialog::collect() {
  return read_stakeholder_form(tk_.raw(), {
                                              .name = name_var_.str(),
                                              .type_label = type_var_.str(),
                                              .category_label = category_var_.str(),
                                              .attitude_label = attitude_var_.str(),
                                              .organization = org_var_.str(),
                                              .role = role_var_.str(),
                                              .influence = influence_var_.str(),
                                              .interest = interest_var_.str(),
                                              .email = email_var_.str(),
                                              .phone = phone_var_.str(),
                                              .notes = text_content(tk_, notes_text_),
                                              .tags = tags_var_.str(),
                                              .engagement_plan =
                                                  text_content(tk_, engagement_text_),
                                              .frequency_label = freq_var_.str(),
                                              .channel_label = channel_var_.str(),
                                              .engagement_owner = owner_var_.str(),
                                          });
}

void StakeholderDialog::show_guide() {
  // The form keeps its grab: the guide is a child window of the form, so it
  // stays usable inside the grab, while the main window cannot close or
  // change the project under the open form.
  focus_before_guide_ = tk_.call("focus").str();
  // Read from the window rather than stored, so a form titled "Ubah Stakeholder" gets the guide
  // title "Panduan — Ubah Stakeholder".
  const std::string title = tk_.call("wm", "title", path_).str();
  const std::string guide = open_page_guide(path_, theme_,
                                            {.title = stakeholder_guide_title(title),
                                             .intro = STAKEHOLDER_GUIDE_INTRO,
                                             .blocks = stakeholder_guide_blocks()});
  // The binding is added to those the guide window already has instead of replacing them. Each
  // opening of the guide adds one more handle, kept until the dialog ends. The path is captured by
  // value because the local `guide` is gone by the time the event arrives.
  handles_.push_back(tk_.bind(
      guide, "<Destroy>", {"%W"},
      [this, guide](const tk::Args& destroyed) { restore_grab(destroyed.at(0), guide); },
      {.add = true}));
}

void StakeholderDialog::restore_grab(const std::string& destroyed, const std::string& guide) {
  // A <Destroy> binding on a toplevel also runs for every widget inside it.
  if (destroyed != guide) return;
  // The remembered path is empty if no window of the program had the focus, and its widget may
  // have been destroyed meanwhile. In both cases the name entry takes the focus instead.
  const bool had_focus = !focus_before_guide_.empty() && tk_.exists(focus_before_guide_);
  // As a child of the form, the guide is also destroyed when the form is, so this call can be
  // reached while the form itself is going down.
  take_back_form(tk_, path_, had_focus ? focus_before_guide_ : name_entry_, guide);
}

void StakeholderDialog::on_submit() {
  try {
    // Assigned only if collect returns. When it throws, result_ stays empty and the window stays
    // open, so the user can correct the entry or still cancel.
    result_ = collect();
  } catch (const FormInputError& error) {
    warn_over_form(theme_, path_, "Data tidak valid", error.what(), name_entry_);
    return;
  }
  // Destroying the window is what ends the wait in open, which then returns result_.
  tk_.call("destroy", path_);
}

void StakeholderDialog::on_cancel() {
  result_.reset();
  tk_.call("destroy", path_);
}

}  // namespace stakeholder_map::presentation::dialogs
