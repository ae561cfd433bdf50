/*
 * Drives the modal stakeholder form as a user would and checks what StakeholderDialog::open
 * returns. That call blocks until the form is gone, so each test first hands when_shown() a
 * callback and then calls open(). The callback receives the form's path, types and clicks, copies
 * widget state into locals of the test and closes the form. The locals can still be checked after
 * open() returns, when the widgets are gone. A warning box nests the same way, with a second
 * when_shown() registered for the form as its parent.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stakeholder_map/presentation/dialogs.hpp"
#include "support/modal_test.hpp"

namespace {

using namespace stakeholder_map;
using namespace stakeholder_map::presentation;
using namespace stakeholder_map::presentation::dialogs;
using application::StakeholderInput;

class StakeholderDialogTest : public sandikar_test::ModalTest {
 protected:
  void SetUp() override {
    // This override replaces the base version, so the base has to be called explicitly for its own
    // preparation to happen.
    sandikar_test::ModalTest::SetUp();
    theme_.apply("terang");
  }

  // Blocks until the form is closed. The result is empty unless the form was accepted with Simpan.
  std::optional<StakeholderInput> open(const std::optional<StakeholderInput>& initial = {},
                                       std::string_view title = "Tambah Stakeholder") {
    return StakeholderDialog::open(".", theme_, initial, title);
  }

  // The input widget under the field label `label`.
  std::string input(const std::string& form, std::string_view label) {
    // A field is a parent widget with the children "label" and "input", so the input is found by
    // going from the matching label to its parent. The text must match in full, including marks
    // such as the star in "Nama*". An unknown label records a failure but does not stop the test.
    for (const auto& widget : descendants(form)) {
      if (widget.ends_with(".label") && cget(widget, "-text") == label) {
        return tk().call("winfo", "parent", widget).str() + ".input";
      }
    }
    ADD_FAILURE() << "no field " << label;
    return "";
  }
  std::string notebook(const std::string& form) {
    for (const auto& widget : descendants(form)) {
      if (tk().call("winfo", "class", widget).str() == "TNotebook") return widget;
    }
    return "";
  }
  std::vector<std::string> tabs(const std::string& form) {
    return tk().call(notebook(form), "tabs").to_strings();
  }
  // The text area of tab `index` (1: notes, 2: engagement plan).
  std::string text_area(const std::string& form, int index) {
    // at() throws if the form has no such tab. The first widget of class Text inside the tab is
    // taken, or an empty path if there is none.
    for (const auto& widget : descendants(tabs(form).at(index))) {
      if (tk().call("winfo", "class", widget).str() == "Text") return widget;
    }
    return "";
  }
  // Shows tab `index` of the form, so that its widget `widget` can take the
  // keyboard focus; returns the widget.
  std::string shown(const std::string& form, int index, const std::string& widget) {
    // A widget on a hidden tab is not mapped and cannot receive the focus, so the tab is selected
    // and the change processed before the caller sends keys.
    tk().call(notebook(form), "select", index);
    pump();
    return widget;
  }
  std::string value(const std::string& widget) { return tk().call(widget, "get").str(); }
  // Replaces the whole content. Indexes such as 0 are for entries and spinboxes; text areas count
  // as "line.column" and are filled directly by the tests, and readonly comboboxes are set by
  // index with "current".
  void type(const std::string& widget, const std::string& text) {
    tk().call(widget, "delete", 0, "end");
    tk().call(widget, "insert", "end", text);
  }
  std::string text_of_area(const std::string& text) {
    // A Tk text widget always ends in a newline of its own; without "-1c" an empty area would read
    // as one line break.
    return tk().call(text, "get", "1.0", "end-1c").str();
  }

  ThemeManager theme_{tk()};
};

TEST_F(StakeholderDialogTest, OpensEmptyOnProfilWithTheDefaults) {
  std::vector<std::string> tab_titles, fields;
  std::string selected, title, resizable, transient, grabbed, focused, notes, plan;
  std::vector<std::string> type_values, freq_values;
  std::string type_state, spin_range, geometry;
  // Only collects what the form shows. Most lookups need the live widgets, so they cannot be moved
  // below open().
  when_shown([&](const std::string& form) {
    title = tk().call("wm", "title", form).str();
    resizable = tk().call("wm", "resizable", form).str();
    transient = tk().call("wm", "transient", form).str();
    for (const auto& tab : tabs(form)) {
      tab_titles.push_back(tk().call(notebook(form), "tab", tab, "-text").str());
    }
    selected = tk().call(notebook(form), "index", "current").str();
    // Recorded while the form is up, to set against the empty grab expected once it has closed.
    grabbed = grab();
    // Tk hands the focus over once the window has become visible.
    pump_until([&] { return focus() == input(form, "Nama*"); });
    // The result of the wait is not looked at, so the check below is what reports a focus that
    // never arrived.
    focused = focus();
    EXPECT_EQ(focused, input(form, "Nama*"));
    for (const char* label : {"Nama*", "Jenis", "Kategori", "Pengaruh (1–5)", "Kepentingan (1–5)",
                              "Sikap", "Tag (pisahkan dengan koma)", "Frekuensi komunikasi",
                              "Kanal komunikasi", "Penanggung jawab"}) {
      fields.push_back(value(input(form, label)));
    }
    type_values = tk().call(input(form, "Jenis"), "cget", "-values").to_strings();
    freq_values = tk().call(input(form, "Frekuensi komunikasi"), "cget", "-values").to_strings();
    type_state = cget(input(form, "Jenis"), "-state");
    const std::string spin = input(form, "Pengaruh (1–5)");
    // Four options joined into one string: from 1, to 5, no wrapping round at the ends, 8
    // characters wide.
    spin_range = cget(spin, "-from") + " " + cget(spin, "-to") + " " + cget(spin, "-wrap") + " " +
                 cget(spin, "-width");
    notes = text_of_area(text_area(form, 1));
    plan = text_of_area(text_area(form, 2));
    // Placed centred over the root window, a third of the free height down.
    const ScreenPoint expected = place_over(
        {tk().call("winfo", "rootx", ".").to_int(), tk().call("winfo", "rooty", ".").to_int(),
         tk().call("winfo", "width", ".").to_int(), tk().call("winfo", "height", ".").to_int()},
        tk().call("winfo", "width", form).to_int(), tk().call("winfo", "height", form).to_int());
    EXPECT_EQ(tk().call("winfo", "rootx", form).to_int(), expected.x);
    EXPECT_EQ(tk().call("winfo", "rooty", form).to_int(), expected.y);
    // Ends the form; without this open() would go on waiting.
    key(focused, "Escape");
  });
  EXPECT_EQ(open(), std::nullopt);
  EXPECT_EQ(title, "Tambah Stakeholder");
  EXPECT_EQ(resizable, "0 0");
  EXPECT_EQ(transient, ".");
  EXPECT_EQ(tab_titles, (std::vector<std::string>{"Profil", "Penilaian & Kontak", "Engagement"}));
  EXPECT_EQ(selected, "0");
  EXPECT_NE(grabbed, "");
  // In the order of the label list in the callback: the two "3" entries are the scores, and the
  // empty ones are name, tags and owner.
  EXPECT_EQ(fields, (std::vector<std::string>{"", "Individu", "Internal", "3", "3",
                                              "Belum diketahui", "", "Belum diatur",
                                              "Belum diatur", ""}));
  EXPECT_EQ(type_values, (std::vector<std::string>{"Individu", "Kelompok", "Organisasi"}));
  EXPECT_EQ(freq_values, (std::vector<std::string>{"Belum diatur", "Harian", "Mingguan", "Bulanan",
                                                   "Triwulanan", "Sesuai kebutuhan"}));
  EXPECT_EQ(type_state, "readonly");
  EXPECT_EQ(spin_range, "1 5 0 8");
  EXPECT_EQ(notes, "");
  EXPECT_EQ(plan, "");
  // Nothing may be left behind after closing: neither a window nor a grab, which would keep the
  // main window from taking input.
  EXPECT_EQ(child_window(), "");
  EXPECT_EQ(grab(), "");
}

TEST_F(StakeholderDialogTest, EveryWayButSimpanAnswersNone) {
  // Enter submits nothing anywhere; the form stays open until cancelled.
  using Act = std::function<void(const std::string&)>;
  // Each entry names one way out and performs it. Keys are sent to a widget whose tab has been
  // brought to the front first, as notes and scores are on tab 1 and the plan is on tab 2.
  const std::vector<std::pair<const char*, Act>> ways{
      {"Escape in the name",
       [this](const std::string& f) { key(shown(f, 0, input(f, "Nama*")), "Escape"); }},
      {"Escape in the notes",
       [this](const std::string& f) { key(shown(f, 1, text_area(f, 1)), "Escape"); }},
      {"Escape in the plan",
       [this](const std::string& f) { key(shown(f, 2, text_area(f, 2)), "Escape"); }},
      {"Escape in a score",
       [this](const std::string& f) { key(shown(f, 1, input(f, "Pengaruh (1–5)")), "Escape"); }},
      {"Batal", [this](const std::string& f) { click(button(f, "Batal")); }},
      {"close button", [this](const std::string& f) { close_button(f); }},
  };
  for (const auto& [name, act] : ways) {
    SCOPED_TRACE(name);
    // Starts as false, so the check after open() also fails if the callback never ran.
    bool open_after_enter = false;
    // The action is copied into the callback under its own name, because the loop binding itself
    // is a structured binding.
    when_shown([&, act = act](const std::string& form) {
      // A valid name matters here: if Enter did submit, the form would be accepted and close,
      // which open_after_enter would reveal. With an empty name a submit would only lead to the
      // warning.
      type(input(form, "Nama*"), "Ibu Siti");
      key(input(form, "Nama*"), "Return");
      key(shown(form, 1, input(form, "Kepentingan (1–5)")), "Return");
      pump();
      open_after_enter = tk().exists(form);
      act(form);
    });
    EXPECT_EQ(open(), std::nullopt);
    EXPECT_TRUE(open_after_enter);
    EXPECT_EQ(child_window(), "");
  }
}

TEST_F(StakeholderDialogTest, SimpanGivesAnUnchangedRecordBack) {
  // The texts hold Tcl commands, a variable, an unbalanced brace and % fields. If one of them were
  // evaluated or substituted on its way into a widget or back, it would come back changed, and
  // "[destroy .]" would take the root window with it. The scores sit at both ends of the scale.
  const StakeholderInput record{
      .name = "[destroy .] %W $env(HOME) {😀\u200f",
      .stakeholder_type = domain::StakeholderType::GROUP,
      .category = domain::StakeholderCategory::EXTERNAL,
      .attitude = domain::Attitude::SUPPORTER,
      .organization = "Dinas \"PU\"",
      .role = "%%d",
      .influence = 5,
      .interest = 1,
      .email = "siti@dinas.go.id",
      .phone = "0812",
      .notes = std::string(10000, 'n') + "\n[exec rm]",
      .tags = {"media", "😀"},
      .engagement_plan = "Rapat\n\tbulanan",
      .comm_frequency = domain::CommFrequency::TRIWULANAN,
      .comm_channel = domain::CommChannel::LAPORAN,
      .engagement_owner = "Pak Budi",
  };
  std::string title, name, tags, notes, kanal;
  when_shown([&](const std::string& form) {
    title = tk().call("wm", "title", form).str();
    name = value(input(form, "Nama*"));
    tags = value(input(form, "Tag (pisahkan dengan koma)"));
    kanal = value(input(form, "Kanal komunikasi"));
    notes = text_of_area(text_area(form, 1));
    // Nothing was edited, so what open() returns is purely the record written to the widgets and
    // read back.
    click(button(form, "Simpan"));
  });
  // Compares every member at once. The tags make a detour through the single text "media, 😀" and
  // are split again on reading.
  EXPECT_EQ(open(record, "Ubah Stakeholder"), record);
  EXPECT_EQ(title, "Ubah Stakeholder");
  EXPECT_EQ(name, record.name);
  EXPECT_EQ(tags, "media, 😀");
  EXPECT_EQ(kanal, "Laporan tertulis");
  EXPECT_EQ(notes, record.notes);
}

TEST_F(StakeholderDialogTest, TypedValuesAreReadTrimmedAndSplit) {
  when_shown([&](const std::string& form) {
    type(input(form, "Nama*"), "  Ibu Siti \t");
    // Positions in the value lists: 2 is "Organisasi" here, and 1 in the frequency list is
    // "Harian". These boxes offer a fixed choice, so the test picks instead of typing.
    tk().call(input(form, "Jenis"), "current", 2);
    tk().call(input(form, "Sikap"), "current", 0);
    // Scores are cut to whole numbers, not rounded, so 4.9 is read as 4.
    type(input(form, "Pengaruh (1–5)"), "4.9");
    // Split at the commas, the pieces are " media", "", " pemerintah " and " "; after trimming,
    // the two blank ones are dropped.
    type(input(form, "Tag (pisahkan dengan koma)"), " media,, pemerintah , ");
    tk().call(text_area(form, 1), "insert", "end", "\n  baris satu\nbaris dua \n\n");
    tk().call(input(form, "Frekuensi komunikasi"), "current", 1);
    click(button(form, "Simpan"));
  });
  const auto got = open();
  // Stops the test before the empty optional would be dereferenced.
  ASSERT_TRUE(got);
  // Members not named here keep their defaults, so the comparison also shows that untouched fields
  // come back unchanged.
  EXPECT_EQ(*got, (StakeholderInput{.name = "Ibu Siti",
                                    .stakeholder_type = domain::StakeholderType::ORGANIZATION,
                                    .attitude = domain::Attitude::SUPPORTER,
                                    .influence = 4,
                                    .notes = "baris satu\nbaris dua",
                                    .tags = {"media", "pemerintah"},
                                    .comm_frequency = domain::CommFrequency::HARIAN}));
}

TEST_F(StakeholderDialogTest, RefusedInputWarnsAndTheFormTakesItsGrabBack) {
  struct Case {
    const char* name;
    const char* influence;
    const char* interest;
    const char* message;
  };
  // Several rows have more than one wrong field and fix the order of the checks: name, then
  // influence, then interest. "-0.5" is cut to 0 and so misses the scale, and "1e400" is too large
  // for a double but is still refused as out of range, not as a malformed number.
  const Case cases[] = {
      {" \t", "abc", "3", "Nama stakeholder wajib diisi."},
      {"Budi", "", "3", "expected floating-point number but got \"\""},
      {"Budi", "abc", "x", "expected floating-point number but got \"abc\""},
      {"Budi", "3", "9", "interest: harus di antara 1–5"},
      {"Budi", "-0.5", "3", "influence: harus di antara 1–5"},
      {"Budi", "inf", "3", "influence: harus di antara 1–5"},
      {"Budi", "1e400", "3", "influence: harus di antara 1–5"},
  };
  for (const auto& c : cases) {
    std::string box_title, box_message, grab_in_box, grab_after, focus_after, name_after,
        interest_after, tab_after;
    when_shown([&](const std::string& form) {
      type(input(form, "Nama*"), c.name);
      type(input(form, "Pengaruh (1–5)"), c.influence);
      type(input(form, "Kepentingan (1–5)"), c.interest);
      // Leaves the first tab so that tab_after can show that the warning does not switch tabs.
      tk().call(notebook(form), "select", 1);
      // Has to be registered before the click on Simpan: that click returns only after the warning
      // box has been closed, and this inner callback is what closes it.
      when_shown(
          [&](const std::string& box) {
            box_title = tk().call("wm", "title", box).str();
            box_message = cget(box + ".body.message", "-text");
            grab_in_box = grab();
            key(box, "Return");
          },
          form);
      click(button(form, "Simpan"));
      // Back from the box: the form is still open, as typed, holding the grab.
      pump();
      grab_after = grab();
      focus_after = focus();
      name_after = value(input(form, "Nama*"));
      interest_after = value(input(form, "Kepentingan (1–5)"));
      tab_after = tk().call(notebook(form), "index", "current").str();
      // The box had taken the grab for itself; without its return to the form, the main window
      // would be usable beside an open modal form.
      EXPECT_EQ(grab_after, form);
      EXPECT_TRUE(focus_after == form || focus_after.starts_with(form + ".")) << focus_after;
      // Each case ends by cancelling, since a refused form stays open and open() would not return.
      key(form, "Escape");
    });
    EXPECT_EQ(open(), std::nullopt) << c.influence;
    EXPECT_EQ(box_title, "Data tidak valid");
    EXPECT_EQ(box_message, c.message);
    EXPECT_NE(grab_in_box, "");
    // Shows that the box really held a grab of its own, so that finding the form's grab afterwards
    // means it was restored.
    EXPECT_NE(grab_in_box, grab_after);
    EXPECT_EQ(name_after, c.name);
    EXPECT_EQ(interest_after, c.interest);
    EXPECT_EQ(tab_after, "1");
    EXPECT_EQ(grab(), "");
  }
}

TEST_F(StakeholderDialogTest, FormClosedWhileItsWarningIsShownAnswersNone) {
  when_shown([&](const std::string& form) {
    // Closes the form, not the box, while the click below is still waiting for the box. The form's
    // path is captured by value because this callback outlives the expression that registers it.
    // Nothing in the outer callback touches the form after the click, as it is gone by then.
    when_shown([&, form](const std::string&) { close_button(form); }, form);
    click(button(form, "Simpan"));  // no name: the warning box
  });
  EXPECT_EQ(open(), std::nullopt);
  EXPECT_EQ(child_window(), "");
  EXPECT_EQ(grab(), "");
}

TEST_F(StakeholderDialogTest, GuideOpensInsideTheFormsGrab) {
  int main_clicks = 0;
  // Counts clicks that reach the main window; the handle supplies the Tcl command name for the
  // button.
  tk::Handle count = tk().command([&] { ++main_clicks; });
  tk().call("ttk::button", ".main", "-text", "Tutup proyek", "-command", count.name());
  tk().call("pack", ".main");
  std::string guide_title, grab_with_guide, grab_after, focus_after;
  std::size_t tables = 0;
  bool form_open = false;
  when_shown([&](const std::string& form) {
    // Unlike a warning, the guide does not block: the click returns while the guide is still open,
    // so it can be examined right here.
    click(button(form, "Panduan"));
    const std::string guide = child_window(form);
    ASSERT_NE(guide, "");
    guide_title = tk().call("wm", "title", guide).str();
    for (const auto& widget : descendants(guide)) {
      // Looks at the last component of the widget path, so children inside a table are not counted
      // as tables themselves.
      if (widget.substr(widget.rfind('.') + 1).starts_with("table")) ++tables;
    }
    // The grab is expected to stay with the form. Tk lets input through to the grab window and its
    // descendants, and the guide is a child of the form, so it works without a grab of its own.
    grab_with_guide = grab();
    // The main window takes no input meanwhile; the guide does.
    click(".main");
    // A widget inside the guide going away changes nothing: the guide keeps
    // the focus it was given.
    tk().call("focus", "-force", guide);
    // Tk also reports the <Destroy> of an inner widget to bindings on its toplevel. Code that took
    // any such event for the closing of the guide would move the focus back to the form here.
    tk().call("destroy", descendants(guide).back());
    pump();
    EXPECT_EQ(grab(), form);
    EXPECT_EQ(focus(), guide);
    // Closes the guide alone; form_open records that the same key did not also cancel the form
    // beneath it.
    key(guide, "Escape");
    pump();
    form_open = tk().exists(form);
    grab_after = grab();
    focus_after = focus();
    key(form, "Escape");
  });
  EXPECT_EQ(open(StakeholderInput{.name = "Budi"}, "Ubah Stakeholder"), std::nullopt);
  EXPECT_EQ(guide_title, "Panduan — Ubah Stakeholder");
  EXPECT_EQ(tables, 7u);
  EXPECT_TRUE(grab_with_guide.starts_with(".stakeholder")) << grab_with_guide;
  EXPECT_EQ(main_clicks, 0);
  EXPECT_TRUE(form_open);
  EXPECT_EQ(grab_after, grab_with_guide);
  EXPECT_TRUE(focus_after.starts_with(grab_with_guide + ".")) << focus_after;
}

TEST_F(StakeholderDialogTest, ClosingTheFormClosesItsGuides) {
  std::vector<std::string> guides;
  when_shown([&](const std::string& form) {
    click(button(form, "Panduan"));
    // Out of the way, so that the next click reaches the form.
    tk().call("wm", "geometry", child_window(form), "+3000+3000");
    pump();
    click(button(form, "Panduan"));
    // The form's children include its ordinary widgets too; the class tells the guide windows from
    // them.
    for (const auto& child : tk().call("winfo", "children", form).to_strings()) {
      if (tk().call("winfo", "class", child).str() == "Toplevel") guides.push_back(child);
    }
    close_button(form);
  });
  EXPECT_EQ(open(), std::nullopt);
  // Without this count the loop below would pass on an empty list.
  EXPECT_EQ(guides.size(), 2u);
  for (const auto& guide : guides) EXPECT_FALSE(tk().exists(guide));
  EXPECT_EQ(grab(), "");
}

TEST_F(StakeholderDialogTest, TextAreasTakeThePaletteInBothThemes) {
  for (const char* name : {"terang", "gelap"}) {
    // The form is built after the theme is applied, and a new one is opened for each theme.
    const Palette& c = theme_.apply(name);
    std::vector<std::string> looks;
    when_shown([&](const std::string& form) {
      const std::string notes = text_area(form, 1);
      for (const char* option : {"-background", "-foreground", "-insertbackground",
                                 "-highlightbackground", "-highlightthickness", "-wrap"}) {
        looks.push_back(cget(notes, option));
      }
      key(form, "Escape");
    });
    open();
    EXPECT_EQ(looks, (std::vector<std::string>{std::string(c.surface), std::string(c.text),
                                               std::string(c.text), std::string(c.border), "1",
                                               "word"}))
        << name;
  }
}

}  // namespace
