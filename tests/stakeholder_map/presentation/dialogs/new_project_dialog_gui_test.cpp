/*
 * Drives the new-project dialog in a live Tk application and checks its first appearance, the data
 * it returns, its handling of a blank name and its placement. As the dialog is modal, a test arms
 * a callback with when_shown before open(); the callback types into the fields and closes the
 * dialog, and open() then returns the typed data or nullopt. The blank-name tests nest this once
 * more, with a second callback for the warning box that opens over the dialog. The grab matters
 * throughout: it passes from dialog to warning and back, and must be free at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stakeholder_map/presentation/dialogs.hpp"
#include "support/modal_test.hpp"

namespace {

using namespace stakeholder_map::presentation;
using namespace stakeholder_map::presentation::dialogs;

class NewProjectDialogTest : public sandikar_test::ModalTest {
 protected:
  // The base fixture is set up first because applying the theme needs its Tk application.
  void SetUp() override {
    sandikar_test::ModalTest::SetUp();
    theme_.apply("terang");
  }

  std::optional<NewProjectData> open(const std::string& parent = ".") {
    return NewProjectDialog::open(parent, theme_);
  }
  static std::string name_entry(const std::string& dialog) { return dialog + ".body.name"; }
  static std::string description(const std::string& dialog) {
    return dialog + ".body.description";
  }
  // Inserts straight into the widget without key events, so no key binding of the dialog is
  // triggered by the text.
  void type_name(const std::string& dialog, const std::string& text) {
    tk().call(name_entry(dialog), "insert", "end", text);
  }
  void type_description(const std::string& dialog, const std::string& text) {
    tk().call(description(dialog), "insert", "end", text);
  }

  ThemeManager theme_{tk()};
};

TEST_F(NewProjectDialogTest, OpensEmptyWithTheFocusInTheName) {
  std::string title, resizable, transient, grabbed, focused, name, text, entry_width;
  std::vector<std::string> labels, captions;
  when_shown([&](const std::string& dialog) {
    title = tk().call("wm", "title", dialog).str();
    resizable = tk().call("wm", "resizable", dialog).str();
    transient = tk().call("wm", "transient", dialog).str();
    // The grab is recorded as a path and serves below both to check who holds it and to name the
    // dialog after it has closed.
    grabbed = grab();
    // Tk hands the focus over once the window has become visible.
    pump_until([&] { return focus() == name_entry(dialog); });
    focused = focus();
    name = tk().call(name_entry(dialog), "get").str();
    // A Tk text widget always ends with a newline of its own; "end-1c" leaves it out, so an
    // untouched description reads as empty.
    text = tk().call(description(dialog), "get", "1.0", "end-1c").str();
    entry_width = cget(name_entry(dialog), "-width");
    for (const auto& widget : tk().call("pack", "slaves", dialog + ".body").to_strings()) {
      // The body also holds the input fields and the button row; only the widgets of class Label
      // count as captions.
      if (tk().call("winfo", "class", widget).str() == "Label") {
        labels.push_back(cget(widget, "-text"));
      }
    }
    // Packed from the right: the last one packed stands leftmost.
    for (const auto& button : tk().call("pack", "slaves", dialog + ".body.actions").to_strings()) {
      captions.insert(captions.begin(), cget(button + ".text", "-text"));
    }
    key(dialog, "Escape");
  });
  EXPECT_EQ(open(), std::nullopt);
  EXPECT_EQ(title, "Proyek Baru");
  EXPECT_EQ(resizable, "0 0");
  EXPECT_EQ(transient, ".");
  EXPECT_TRUE(grabbed.starts_with(".newproject")) << grabbed;
  // The focus has to be in the name field of the very window that held the grab.
  EXPECT_EQ(focused, name_entry(grabbed));
  EXPECT_EQ(name, "");
  EXPECT_EQ(text, "");
  EXPECT_EQ(entry_width, "42");
  EXPECT_EQ(labels, (std::vector<std::string>{"Nama Proyek", "Deskripsi (opsional)"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"Batal", "Buat Proyek"}));
  EXPECT_EQ(grab(), "");
}

TEST_F(NewProjectDialogTest, AnswersPerWayOfClosing) {
  using Act = std::function<void(const std::string&)>;
  // The same texts are typed in each round. The ways that submit return them, and the others must
  // throw them away and return nullopt.
  const NewProjectData typed{"Proyek A", "baris"};
  const std::vector<std::tuple<const char*, Act, std::optional<NewProjectData>>> ways{
      {"Buat Proyek", [this](const std::string& d) { click(button(d, "Buat Proyek")); }, typed},
      {"Enter in the name", [this](const std::string& d) { key(name_entry(d), "Return"); }, typed},
      {"Escape", [this](const std::string& d) { key(description(d), "Escape"); }, std::nullopt},
      {"Batal", [this](const std::string& d) { click(button(d, "Batal")); }, std::nullopt},
      {"close button", [this](const std::string& d) { close_button(d); }, std::nullopt},
  };
  for (const auto& [name, act, expected] : ways) {
    // The function is copied into the callback, which runs later, inside open().
    when_shown([&, act = act](const std::string& dialog) {
      type_name(dialog, "Proyek A");
      type_description(dialog, "baris");
      act(dialog);
    });
    EXPECT_EQ(open(), expected) << name;
    EXPECT_EQ(child_window(), "") << name;
  }
}

TEST_F(NewProjectDialogTest, TextsAreTrimmedAtTheEndsOnly) {
  // Starts with a bracket and ends with x, so trimming has nothing to remove and the text must
  // come back exactly as typed.
  const std::string hostile = "[destroy .] %W $env(HOME) {😀\u200f " + std::string(10000, 'x');
  // The double space within the name stays, and a description of nothing but blanks becomes empty.
  // The no-break space and the ideographic space are trimmed like ordinary ones, while the inner
  // line breaks and the tab before "baris 2" are kept.
  const std::vector<std::tuple<std::string, std::string, NewProjectData>> cases{
      {"  Proyek  A \t", "\n\n \n", {"Proyek  A", ""}},
      {"\u00a0P\u3000", "\n\tbaris 1\n\n\tbaris 2  \n\n", {"P", "baris 1\n\n\tbaris 2"}},
      {hostile, hostile, {hostile, hostile}},
  };
  for (const auto& [name, text, expected] : cases) {
    when_shown([&](const std::string& dialog) {
      type_name(dialog, name);
      type_description(dialog, text);
      click(button(dialog, "Buat Proyek"));
    });
    EXPECT_EQ(open(), expected);
  }
}

TEST_F(NewProjectDialogTest, EnterInTheDescriptionBreaksTheLineThenSubmits) {
  // At the end the new line is trimmed away; in the middle it stays.
  const std::vector<std::pair<const char*, std::string>> cases{{"end", "satu dua"},
                                                               {"1.4", "satu\n dua"}};
  for (const auto& [cursor, expected] : cases) {
    when_shown([&, cursor = cursor](const std::string& dialog) {
      type_name(dialog, "P");
      type_description(dialog, "satu dua");
      tk().call(description(dialog), "mark", "set", "insert", cursor);
      key(description(dialog), "Return");
    });
    EXPECT_EQ(open(), (NewProjectData{"P", expected})) << cursor;
  }
}

TEST_F(NewProjectDialogTest, ABlankNameWarnsAndTheDialogTakesItsGrabBack) {
  std::string box_title, box_message, grab_in_box, grab_after, focus_after, name_after, text_after;
  when_shown([&](const std::string& dialog) {
    // Three spaces are a blank name once trimmed, although the field is not empty.
    type_name(dialog, "   ");
    // Armed before Enter is pressed, since the warning waits for an answer in its turn. The dialog
    // is passed as the parent to look under, because the warning is its child.
    when_shown(
        [&](const std::string& box) {
          box_title = tk().call("wm", "title", box).str();
          box_message = cget(box + ".body.message", "-text");
          grab_in_box = grab();
          key(box, "Escape");
        },
        dialog);
    // Enter in the description: the line break stays, the box comes up.
    key(description(dialog), "Return");
    pump();
    grab_after = grab();
    focus_after = focus();
    name_after = tk().call(name_entry(dialog), "get").str();
    text_after = tk().call(description(dialog), "get", "1.0", "end-1c").str();
    // Without the grab back, the windows behind the still open dialog would accept input again.
    EXPECT_EQ(grab_after, dialog);
    EXPECT_TRUE(focus_after.starts_with(dialog + ".")) << focus_after;
    key(dialog, "Escape");
  });
  EXPECT_EQ(open(), std::nullopt);
  EXPECT_EQ(box_title, "Nama wajib diisi");
  EXPECT_EQ(box_message, "Nama proyek tidak boleh kosong.");
  EXPECT_TRUE(grab_in_box.find(".message") != std::string::npos) << grab_in_box;
  EXPECT_EQ(name_after, "   ");
  // One newline is left from Enter in the description; the text widget's own final one is already
  // excluded.
  EXPECT_EQ(text_after, "\n");
  EXPECT_EQ(grab(), "");
}

TEST_F(NewProjectDialogTest, DialogClosedWhileItsWarningIsShownAnswersNone) {
  when_shown([&](const std::string& dialog) {
    // The callback ignores the warning and closes the dialog beneath it. The warning goes with its
    // parent, so both waits have to end, and the dialog must not return data.
    when_shown([&, dialog](const std::string&) { close_button(dialog); }, dialog);
    click(button(dialog, "Buat Proyek"));
  });
  EXPECT_EQ(open(), std::nullopt);
  EXPECT_EQ(child_window(), "");
  EXPECT_EQ(grab(), "");
}

TEST_F(NewProjectDialogTest, OverASmallParentItStartsLeftOfAndAboveIt) {
  tk().call("toplevel", ".small");
  // The parent sits in the screen's corner and is much smaller than the dialog, so a dialog
  // centred over it has to begin at negative coordinates.
  tk().call("wm", "geometry", ".small", "120x80+0+0");
  pump_until([&] { return tk().call("winfo", "viewable", ".small").to_bool(); });
  int x = 0, y = 0;
  ScreenPoint expected;
  when_shown(
      [&](const std::string& dialog) {
        x = tk().call("winfo", "rootx", dialog).to_int();
        y = tk().call("winfo", "rooty", dialog).to_int();
        // Computed while the dialog is open, because its width and height can be measured only
        // then.
        expected = new_project_position(
            {tk().call("winfo", "rootx", ".small").to_int(),
             tk().call("winfo", "rooty", ".small").to_int(), 120, 80},
            tk().call("winfo", "width", dialog).to_int(),
            tk().call("winfo", "height", dialog).to_int());
        key(dialog, "Escape");
      },
      ".small");
  open(".small");
  EXPECT_EQ((ScreenPoint{x, y}), expected);
  EXPECT_LT(x, 0);
  EXPECT_LT(y, 0);
}

}  // namespace
