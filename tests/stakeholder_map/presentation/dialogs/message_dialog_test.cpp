/*
 * Checks the parts of the message box that need no window: how a kind maps to a glyph and colour,
 * which buttons and key answers each sort of box gets, and how overlong messages are shortened.
 * The option builders are compared field by field with literal values, since the answers their
 * buttons, Enter and Escape carry are what callers finally receive.
 */
#include "stakeholder_map/presentation/dialogs/message_dialog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace sd = stakeholder_map::presentation::dialogs;

TEST(MessageKindStyle, EachKindHasItsGlyphAndColour) {
  struct Case {
    const char* kind;
    const char* glyph;
    const char* color;
  };
  // The colour key is not always the kind's own name: "error" uses "danger", and "question" shares
  // "primary" with "info".
  const Case cases[] = {{"info", "info", "primary"},
                        {"success", "success", "success"},
                        {"warning", "warning", "warning"},
                        {"error", "error", "danger"},
                        {"question", "question", "primary"},
                        // Unknown kinds, letter case included, look like "info".
                        {"Error", "info", "primary"},
                        {"", "info", "primary"}};
  for (const auto& c : cases) {
    const auto style = sd::message_kind_style(c.kind);
    EXPECT_EQ(style.glyph_name, c.glyph) << c.kind;
    EXPECT_EQ(style.color_key, c.color) << c.kind;
  }
}

TEST(NoticeOptions, OneOkButtonThatEveryWayOfClosingChooses) {
  const auto o =
      sd::notice_options("warning", "Nama wajib diisi", "Nama proyek tidak boleh kosong.", "OK");
  EXPECT_EQ(o.kind, "warning");
  EXPECT_EQ(o.title, "Nama wajib diisi");
  EXPECT_EQ(o.message, "Nama proyek tidak boleh kosong.");
  // A button is its caption, its colour kind and the answer it gives. Enter and Escape carry the
  // same true as the button, so a notice has a single outcome.
  EXPECT_EQ(o.buttons, (std::vector<sd::DialogButton>{{"OK", "primary", true}}));
  EXPECT_EQ(o.default_value, true);
  EXPECT_EQ(o.on_escape, true);
}

TEST(ConfirmOptions, NoThenYesWithEnterYesAndEscapeNo) {
  const auto plain = sd::confirm_options("T", "M", {});
  EXPECT_EQ(plain.kind, "question");
  EXPECT_EQ(plain.buttons,
            (std::vector<sd::DialogButton>{{"Tidak", "default", false}, {"Ya", "primary", true}}));
  EXPECT_EQ(plain.default_value, true);
  EXPECT_EQ(plain.on_escape, false);

  // The danger flag changes the colour kind of the yes button only; the order and the answers stay
  // as they are.
  const auto danger =
      sd::confirm_options("T", "M", {.yes_text = "Hapus", .no_text = "Batal", .danger = true});
  EXPECT_EQ(danger.buttons, (std::vector<sd::DialogButton>{{"Batal", "default", false},
                                                           {"Hapus", "danger", true}}));
}

TEST(YesNoCancelOptions, CancelNoYesWithEscapeNone) {
  const auto o = sd::yes_no_cancel_options(
      "Perubahan belum disimpan", "Simpan perubahan sebelum melanjutkan?",
      {.yes_text = "Simpan", .no_text = "Jangan Simpan", .cancel_text = "Batal"});
  // Cancel carries nullopt so that it cannot be confused with false, the answer for no.
  EXPECT_EQ(o.buttons, (std::vector<sd::DialogButton>{{"Batal", "default", std::nullopt},
                                                      {"Jangan Simpan", "default", false},
                                                      {"Simpan", "primary", true}}));
  EXPECT_EQ(o.default_value, true);
  EXPECT_EQ(o.on_escape, std::nullopt);
  const auto defaults = sd::yes_no_cancel_options("T", "M", {});
  EXPECT_EQ(defaults.buttons[0].label, "Batal");
  EXPECT_EQ(defaults.buttons[1].label, "Tidak");
  EXPECT_EQ(defaults.buttons[2].label, "Ya");
}

TEST(BoundedMessage, LongLinesKeepBothEndsAndManyLinesTheFirst) {
  const std::string name(5000, 'N');
  const std::string failure = "Gagal: [/home/budi/" + name + ".smap.json]\nCoba lagi.";
  const std::string shown = sd::bounded_message(failure);
  EXPECT_TRUE(shown.starts_with("Gagal: [/home/budi/NNN"));
  EXPECT_TRUE(shown.ends_with("NNN.smap.json]\nCoba lagi."));
  // The first line ends up with the maximum number of characters, the last of that count being the
  // ellipsis. The other characters are one byte each and the ellipsis is three, so the newline
  // stands at the byte offset of the maximum plus 2.
  EXPECT_EQ(shown.find('\n'), sd::MESSAGE_MAX_LINE_CHARACTERS - 1 + std::string("\u2026").size());

  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "Baris " + std::to_string(i) + "\n";
  const std::string first_lines = sd::bounded_message(lines);
  EXPECT_TRUE(first_lines.ends_with("Baris 19\u2026"));
  EXPECT_EQ(std::count(first_lines.begin(), first_lines.end(), '\n'), 19);

  const std::string plain = "Buat atau buka proyek terlebih dahulu.\n\nBaris [kedua] {$x}";
  // A message within the limits comes back byte for byte, with its empty line and its Tcl special
  // characters.
  EXPECT_EQ(sd::bounded_message(plain), plain);
  // The second argument limits the whole message: four letters and the ellipsis make 5 characters,
  // and the later lines are dropped.
  EXPECT_EQ(sd::bounded_message(plain, 5), "Buat\u2026");
}
