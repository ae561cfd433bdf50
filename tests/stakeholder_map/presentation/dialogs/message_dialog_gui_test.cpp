/*
 * Drives real message boxes in a live Tk application and checks what the user sees, what the
 * caller gets back, and what happens to focus, placement and windows around the wait. A test arms
 * a callback with when_shown, then calls a show_ or ask_ function, which blocks. The callback runs
 * inside that wait, copies what it needs out of the box into the test's locals and ends the wait
 * with a key, a click or the close button; the copies are compared after the call returns, when
 * the widgets are gone. Widgets are reached by path, so the tests depend on the box being a
 * Toplevel child of its parent with parts named under ".body".
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stakeholder_map/presentation/dialogs.hpp"
#include "stakeholder_map/presentation/dialogs/message_dialog.hpp"
#include "stakeholder_map/presentation/dialogs/placement.hpp"
#include "stakeholder_map/presentation/widgets.hpp"
#include "support/icon_fonts.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;
using namespace stakeholder_map::presentation::dialogs;

// The boxes wait in a nested event loop, so every test schedules what the
// user does on a timer before it opens the box.
class MessageDialogTest : public sandikar_test::TkTest {
 protected:
  // The main window gets a known size because the placement test passes 1000 by 700 to place_over
  // as the parent's rectangle. Waiting until it is viewable matters since the boxes are positioned
  // and focused relative to a window that is really on the screen.
  void SetUp() override {
    theme_.apply("terang");
    tk().call("wm", "geometry", ".", "1000x700+100+100");
    pump_until([&] { return tk().call("winfo", "viewable", ".").to_bool(); });
  }

  // The box now open over `parent`.
  std::string box(const std::string& parent = ".") {
    // Takes the first child whose Tk class is Toplevel, so entries, frames and other widgets
    // packed in the parent are passed over. Only direct children are searched: a box over another
    // box is found by passing the outer one as `parent`.
    for (const auto& child : tk().call("winfo", "children", parent).to_strings()) {
      if (tk().call("winfo", "class", child).str() == "Toplevel") return child;
    }
    // An empty string means no box is open, which the tests use to check that a closed box left
    // nothing behind.
    return "";
  }

  // Mapped, with the keyboard focus inside: Tk hands a window the focus it
  // asked for while it was still hidden only once the window is visible.
  bool shown(const std::string& path) {
    // The focus may sit on the box itself or on a widget inside it. The dot added to the prefix
    // keeps a box ".a" from being taken for the owner of the focus in ".ab".
    if (!tk().call("winfo", "viewable", path).to_bool()) return false;
    const std::string focus = tk().call("focus").str();
    return focus == path || focus.starts_with(path + ".");
  }

  // Runs `act` on the open box once it is shown (from inside the wait).
  void when_shown(std::function<void(const std::string&)> act, const std::string& parent = ".") {
    // Polls every 20 ms by arming itself again until the box is both found and shown. `act` and
    // `parent` are captured by copy because this function returns before the timer fires; whatever
    // `act` itself refers to must live until the box has closed.
    timer_ = tk().after(20, [this, act, parent] {
      const std::string path = box(parent);
      if (path.empty() || !shown(path)) {
        when_shown(act, parent);  // not mapped yet: look again shortly
        return;
      }
      act(path);
    });
  }

  // Without a -when option Tk handles a generated event at once, so the bindings for the key have
  // run by the time this returns.
  void key(const std::string& path, const char* keysym) {
    tk().call("event", "generate", path, "<KeyPress>", "-keysym", keysym);
  }
  // Reads the handler registered for WM_DELETE_WINDOW and runs it, which is what the window
  // manager's close button would lead to, without needing a window manager to click on.
  void close_button(const std::string& path) {
    tk().call(tk().call("wm", "protocol", path, "WM_DELETE_WINDOW").str());
  }
  // Tk lists packed widgets in packing order, so index 0 is the button packed first. The tests
  // that click by index rely on this order.
  std::vector<std::string> buttons(const std::string& path) {
    return tk().call("pack", "slaves", path + ".body.buttons").to_strings();
  }
  // A button here is a composite widget; its caption is read from the child named "text".
  std::string caption(const std::string& button) { return cget(button + ".text", "-text"); }
  // at() throws when the box has fewer buttons than the test expects, instead of clicking
  // something undefined.
  void click_button(const std::string& path, std::size_t index) { click(buttons(path).at(index)); }

  ThemeManager theme_{tk()};
  // There is one slot for the pending timer, so arming another replaces it. The tests that arm a
  // second timer do so from within the first one's callback or after the first has fired.
  tk::Handle timer_;
};

// How each way of closing a box is done from the timer.
enum class Close { enter, escape, close_button, first, second, third };

// Adds table-driven closing to the fixture: a test lists the ways of closing with the answer
// expected for each, and answer() opens one box per row.
class AnswerTest : public MessageDialogTest {
 public:
  // The three button cases count in packing order from index 0, so `third` is valid only for a box
  // with three buttons.
  void close(Close how, const std::string& path) {
    switch (how) {
      case Close::enter:
        key(path, "Return");
        break;
      case Close::escape:
        key(path, "Escape");
        break;
      case Close::close_button:
        close_button(path);
        break;
      case Close::first:
        click_button(path, 0);
        break;
      case Close::second:
        click_button(path, 1);
        break;
      case Close::third:
        click_button(path, 2);
        break;
    }
  }
  // Arms the closing first and then calls `ask`, because `ask` does not return until something
  // closes the box. The result is whatever `ask` returns once the wait has ended.
  template <class Ask>
  auto answer(Close how, Ask ask) {
    when_shown([this, how](const std::string& path) { close(how, path); });
    return ask();
  }
};

// Three answers have to stay apart: yes is true, no is false, and cancelling is an empty optional.
// Escape and the close button must give the same answer as the cancel button, and Enter the same
// as the yes button.
TEST_F(AnswerTest, AskYesNoCancelAnswersPerWayOfClosing) {
  const YesNoCancelTexts texts{
      .yes_text = "Simpan", .no_text = "Jangan Simpan", .cancel_text = "Batal"};
  // The buttons are packed cancel, no, yes, so clicking `first` gives nullopt, `second` false and
  // `third` true.
  const std::pair<Close, std::optional<bool>> cases[] = {{Close::enter, true},
                                                         {Close::escape, std::nullopt},
                                                         {Close::close_button, std::nullopt},
                                                         {Close::first, std::nullopt},
                                                         {Close::second, false},
                                                         {Close::third, true}};
  for (const auto& [how, expected] : cases) {
    const auto got = answer(how, [&] {
      return ask_yes_no_cancel(".", theme_, "Perubahan belum disimpan",
                               "Simpan perubahan sebelum melanjutkan?", texts);
    });
    // A scoped enum cannot be streamed, so a failure names the way of closing by its number, from
    // 0 for `enter` to 5 for `third`.
    EXPECT_EQ(got, expected) << static_cast<int>(how);
    // The box must already be gone when the call returns; one left over could be picked up by
    // box() in the next round.
    EXPECT_EQ(box(), "");
  }
}

// With two buttons there is no separate cancel answer: Escape and the close button count as no.
// `third` is left out because index 2 does not exist here.
TEST_F(AnswerTest, AskConfirmAnswersPerWayOfClosing) {
  const std::pair<Close, bool> cases[] = {{Close::enter, true},
                                          {Close::escape, false},
                                          {Close::close_button, false},
                                          {Close::first, false},
                                          {Close::second, true}};
  for (const auto& [how, expected] : cases) {
    const bool got = answer(how, [&] {
      return ask_confirm(".", theme_, "Hapus stakeholder", "Hapus 'Ibu Siti'?",
                         {.yes_text = "Hapus", .no_text = "Batal", .danger = true});
    });
    EXPECT_EQ(got, expected) << static_cast<int>(how);
  }
}

TEST_F(AnswerTest, NoticesCloseEveryWay) {
  using Notice =
      void (*)(std::string_view, const ThemeManager&, std::string, std::string, std::string);
  // A function pointer carries no default arguments, so the button caption is passed explicitly
  // even though the functions can be called without it.
  for (Notice show :
       {Notice{&show_info}, Notice{&show_success}, Notice{&show_warning}, Notice{&show_error}}) {
    for (Close how : {Close::enter, Close::escape, Close::close_button, Close::first}) {
      // The notices return nothing; the 0 is only a dummy answer for answer() to hand back.
      answer(how, [&] {
        show(".", theme_, "Nama wajib diisi", "Nama proyek tidak boleh kosong.", "OK");
        return 0;
      });
      EXPECT_EQ(box(), "");
    }
  }
}

TEST_F(MessageDialogTest, ButtonsStandInOrderWithTheirKinds) {
  std::vector<std::string> captions, colours;
  // Captions and colours are collected while the box is open, since its buttons no longer exist
  // after ask_confirm returns.
  when_shown([&](const std::string& path) {
    for (const auto& button : buttons(path)) {
      captions.push_back(caption(button));
      colours.push_back(cget(button, "-background"));
    }
    key(path, "Escape");
  });
  ask_confirm(".", theme_, "Hapus", "Yakin?",
              {.yes_text = "Hapus", .no_text = "Batal", .danger = true});
  const Palette& c = theme_.colors();
  EXPECT_EQ(captions, (std::vector<std::string>{"Batal", "Hapus"}));
  // The colours are compared with what button_colors gives for the applied palette, in the same
  // order as the captions: "default" for no, "danger" for yes.
  EXPECT_EQ(colours, (std::vector<std::string>{std::string(button_colors(c, "default").bg),
                                               std::string(button_colors(c, "danger").bg)}));
  // The vector is used again for the second box; without clearing it the old captions would stand
  // in front of the new ones.
  captions.clear();
  when_shown([&](const std::string& path) {
    for (const auto& button : buttons(path)) captions.push_back(caption(button));
    key(path, "Escape");
  });
  // No texts are given, so this also checks the default captions.
  ask_yes_no_cancel(".", theme_, "T", "M");
  EXPECT_EQ(captions, (std::vector<std::string>{"Batal", "Tidak", "Ya"}));
}

TEST_F(MessageDialogTest, WarningBoxShowsGlyphTitleLineMessageAndOneButton) {
  std::string title, heading, message, accent_line, glyph_text, glyph_colour, glyph_font, path_seen;
  std::vector<std::string> parts;
  when_shown([&](const std::string& path) {
    path_seen = path;
    title = tk().call("wm", "title", path).str();
    parts = tk().call("pack", "slaves", path + ".body").to_strings();
    heading = cget(path + ".body.title", "-text");
    message = cget(path + ".body.message", "-text");
    accent_line = cget(path + ".body.line", "-background");
    glyph_text = cget(path + ".body.glyph", "-text");
    glyph_colour = cget(path + ".body.glyph", "-foreground");
    glyph_font = cget(path + ".body.glyph", "-font");
    // These checks have to run inside the callback because they query live widgets. The focus is
    // on the box itself and not on its button, so keys reach the box's own bindings.
    EXPECT_EQ(buttons(path).size(), 1u);
    EXPECT_EQ(tk().call("focus").str(), path);
    click_button(path, 0);
  });
  show_warning(".", theme_, "Nama wajib diisi", "Nama proyek tidak boleh kosong.");
  EXPECT_EQ(title, "Nama wajib diisi");
  EXPECT_EQ(heading, "Nama wajib diisi");
  EXPECT_EQ(message, "Nama proyek tidak boleh kosong.");
  EXPECT_EQ(accent_line, theme_.colors().border);
  // The five parts are the glyph, title, line, message and button row. ASSERT stops the test here
  // on a wrong count, before parts[0] could be read from an empty vector.
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(parts[0], path_seen + ".body.glyph");
  EXPECT_EQ(glyph_text, "\uF083");  // warning, in the stand-in icon font
  EXPECT_EQ(glyph_colour, theme_.colors().warning);
  // Tk returns the font as a Tcl list, where a family name containing a space is put in braces.
  EXPECT_EQ(glyph_font, "{Material Icons} 30");
}

TEST_F(MessageDialogTest, WithoutIconFontTheBoxBeginsWithItsTitle) {
  // Declared before the box opens and kept to the end of the test, so the empty set of icon fonts
  // is in force while the box is built.
  sandikar_test::InstalledIconFonts none({});
  std::vector<std::string> parts;
  std::string path_seen;
  when_shown([&](const std::string& path) {
    path_seen = path;
    parts = tk().call("pack", "slaves", path + ".body").to_strings();
    click_button(path, 0);
  });
  show_warning(".", theme_, "Nama wajib diisi", "Nama proyek tidak boleh kosong.");
  // One part fewer than with an icon font: the glyph is left out altogether and leaves no empty
  // place above the title.
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0], path_seen + ".body.title");
}

TEST_F(MessageDialogTest, TextsReachTheBoxUnchanged) {
  // Text that would do something if it ever became part of a script, and
  // text beyond the Basic Multilingual Plane.
  const std::string title = "Hapus '😀 Ibu Siti — Dinas'? [destroy .]";
  const std::string message = "$env(HOME) {a; destroy .}\nbaris 2 \\";
  const std::string yes = "Hapus [exit]";
  std::string shown_title, heading, shown_message, caption_yes;
  when_shown([&](const std::string& path) {
    shown_title = tk().call("wm", "title", path).str();
    heading = cget(path + ".body.title", "-text");
    shown_message = cget(path + ".body.message", "-text");
    // Index 1 is the yes button, packed after no, so the caption read here is the one supplied in
    // `yes`.
    caption_yes = caption(buttons(path).at(1));
    click_button(path, 1);
  });
  EXPECT_TRUE(ask_confirm(".", theme_, title, message, {.yes_text = yes}));
  EXPECT_EQ(shown_title, title);
  EXPECT_EQ(heading, title);
  EXPECT_EQ(shown_message, message);
  EXPECT_EQ(caption_yes, yes);
  // Both the title and the message contain "destroy ."; had either been evaluated as a script, the
  // main window would be gone.
  EXPECT_TRUE(tk().exists("."));
}

// A runaway project name in the path of a failed save: the box stays on the
// screen with its button in reach, and the path keeps its end. With
// SANDIKAR_SHOTS naming a folder, each box is saved there as a PNG.
TEST_F(MessageDialogTest, HugeNamesInTheMessageKeepTheBoxOnTheScreen) {
  const int screen_width = tk().call("winfo", "screenwidth", ".").to_int();
  const int screen_height = tk().call("winfo", "screenheight", ".").to_int();
  // Null when the variable is not set, in which case no screenshot is taken.
  const char* folder = std::getenv("SANDIKAR_SHOTS");
  for (const std::string theme_name : {"terang", "gelap"}) {
    theme_.apply(theme_name);
    for (const std::size_t length : {5000u, 100000u}) {
      // The name has no spaces, so word wrapping alone cannot break it. The ending after the run
      // of N shows later whether the tail of the path survived the shortening.
      const std::string path = "/home/budi/Dokumen/" + std::string(length, 'N') + ".smap.json";
      std::string shown_message;
      int right = 0, bottom = 0, button_bottom = 0;
      when_shown([&](const std::string& box) {
        shown_message = cget(box + ".body.message", "-text");
        // The root coordinates are relative to the screen, so adding the width gives the right
        // edge, comparable with screen_width. The bottom edges are worked out the same way.
        right = tk().call("winfo", "rootx", box).to_int() + tk().call("winfo", "width", box).to_int();
        bottom =
            tk().call("winfo", "rooty", box).to_int() + tk().call("winfo", "height", box).to_int();
        const std::string ok = buttons(box).at(0);
        button_bottom =
            tk().call("winfo", "rooty", ok).to_int() + tk().call("winfo", "height", ok).to_int();
        if (folder) {
          screenshot(std::string(folder) + "/message-long-name-" + theme_name + "-" +
                     std::to_string(length) + ".png");
        }
        key(box, "Return");
      });
      show_error(".", theme_, "Gagal menyimpan",
                 "filesystem error: cannot open: File name too long [" + path + ".tmp]");
      EXPECT_TRUE(tk().exists("."));
      EXPECT_LE(right, screen_width) << length;
      EXPECT_LE(bottom, screen_height) << length;
      // The button row must lie within the box; a box that fits the screen but cuts off its button
      // could not be closed with the mouse.
      EXPECT_LE(button_bottom, bottom) << length;
      EXPECT_TRUE(shown_message.starts_with("filesystem error: cannot open:")) << length;
      // ".tmp]" comes from the call above and the rest from `path`. Together with the start and
      // the ellipsis checked around it, this shows that the cut is made in the middle of the line.
      EXPECT_TRUE(shown_message.ends_with("NNN.smap.json.tmp]")) << length;
      EXPECT_NE(shown_message.find("\u2026"), std::string::npos) << length;
    }
  }
}

// Any text at all: many lines, or one unbroken run of wide characters.
TEST_F(MessageDialogTest, HugeMessagesOfAnyShapeFitTheScreen) {
  const int screen_height = tk().call("winfo", "screenheight", ".").to_int();
  std::string many_lines;
  // 5000 short lines strain the height through their number, while the other two messages are
  // single lines that grow through wrapping.
  for (int i = 0; i < 5000; ++i) many_lines += "Baris " + std::to_string(i) + "\n";
  std::string wide;
  // Each of these characters takes three bytes in UTF-8, so the 20000 characters make 60000 bytes.
  for (int i = 0; i < 20000; ++i) wide += "\u5B57";
  for (const std::string& message : {many_lines, wide, std::string(100000, 'W')}) {
    int height = 0;
    when_shown([&](const std::string& box) {
      height = tk().call("winfo", "height", box).to_int();
      key(box, "Escape");
    });
    // The title is oversized as well, so title and message together have to fit the height.
    show_warning(".", theme_, std::string(3000, 'J'), message);
    // Still 0 if the callback never measured the box, in which case the upper bound alone would
    // pass for nothing.
    EXPECT_GT(height, 0);
    EXPECT_LE(height, screen_height);
  }
}

TEST_F(MessageDialogTest, WithoutDefaultEnterDoesNothing) {
  int presses = 0;
  when_shown([&](const std::string& path) {
    // Enter is pressed first, and the box is looked at again 50 ms later, so a closing that
    // happens with a delay would be noticed too. Only then does Escape end the wait.
    key(path, "Return");
    ++presses;
    // `path` is copied because it refers to a string local to the callback that is running now and
    // is gone when this timer fires.
    timer_ = tk().after(50, [&, path] {
      EXPECT_TRUE(tk().exists(path));  // Enter chose nothing
      key(path, "Escape");
    });
  });
  // An empty default_value leaves Enter without an answer, while on_escape supplies the false that
  // comes back. The box has no buttons and an unknown kind, and must open all the same.
  const auto got = MessageDialog::open(".", theme_,
                                       {.kind = "nonsense",
                                        .title = "T",
                                        .message = "M",
                                        .buttons = {},
                                        .default_value = std::nullopt,
                                        .on_escape = false});
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(got, false);
}

TEST_F(MessageDialogTest, PlacedCentredAndAThirdDownOverItsParent) {
  int x = 0, y = 0, width = 0, height = 0;
  when_shown([&](const std::string& path) {
    x = tk().call("winfo", "rootx", path).to_int();
    y = tk().call("winfo", "rooty", path).to_int();
    width = tk().call("winfo", "width", path).to_int();
    height = tk().call("winfo", "height", path).to_int();
    key(path, "Escape");
  });
  show_info(".", theme_, "Belum ada proyek", "Buat atau buka proyek terlebih dahulu.");
  const int px = tk().call("winfo", "rootx", ".").to_int();
  const int py = tk().call("winfo", "rooty", ".").to_int();
  // The expected point is computed from the parent's position and the box's own measured size, so
  // the test holds for whatever size the fonts give the box.
  EXPECT_EQ(place_over({px, py, 1000, 700}, width, height), (ScreenPoint{x, y}));
  // Guards against a box in the parent's corner: a box smaller than its parent has to start inside
  // it.
  EXPECT_GT(x, px);
  EXPECT_GT(y, py);
}

// A main window dragged down past the screen's edge: the box over it still
// shows whole, its button in reach.
TEST_F(MessageDialogTest, BoxOverAWindowReachingOffTheScreenStaysOnIt) {
  const int screen_width = tk().call("winfo", "screenwidth", ".").to_int();
  const int screen_height = tk().call("winfo", "screenheight", ".").to_int();
  // Only 300 by 150 pixels of the main window stay on the screen. On a 1920 by 1080 screen it
  // starts at 1620, 930 and would reach to 2620, 1630.
  tk().call("wm", "geometry", ".",
            "1000x700+" + std::to_string(screen_width - 300) + "+" + std::to_string(screen_height - 150));
  // Moving a window takes effect only after events are handled. If the move does not happen the
  // checks below would prove nothing, hence ASSERT.
  ASSERT_TRUE(pump_until([&] {
    return tk().call("winfo", "rooty", ".").to_int() == screen_height - 150;
  }));
  int right = 0, bottom = 0;
  when_shown([&](const std::string& path) {
    right = tk().call("winfo", "rootx", path).to_int() + tk().call("winfo", "width", path).to_int();
    bottom = tk().call("winfo", "rooty", path).to_int() + tk().call("winfo", "height", path).to_int();
    key(path, "Escape");
  });
  show_error(".", theme_, "Gagal menyimpan", "Berkas tidak dapat ditulis.");
  // Shows that the callback did measure a box, since `right` starts at 0.
  EXPECT_GT(right, 0);
  EXPECT_LE(right, screen_width);
  EXPECT_LE(bottom, screen_height);
}

TEST_F(MessageDialogTest, ParentDestroyedDuringTheWait) {
  tk().call("toplevel", ".form");
  pump();
  // No one answers here: the timer destroys the parent, and Tk destroys the box along with it as
  // its child. The wait must end by itself, with the same answer as cancelling, which is nullopt
  // here and false for ask_confirm below.
  timer_ = tk().after(100, [&] { tk().call("destroy", ".form"); });
  EXPECT_EQ(ask_yes_no_cancel(".form", theme_, "T", "M"), std::nullopt);
  tk().call("toplevel", ".form2");
  pump();
  timer_ = tk().after(100, [&] { tk().call("destroy", ".form2"); });
  EXPECT_FALSE(ask_confirm(".form2", theme_, "T", "M"));
  pump();
}

TEST_F(MessageDialogTest, WholeApplicationClosedDuringTheWait) {
  // Destroying "." takes down every window of the application while ask_yes_no_cancel is still
  // waiting. The call must return normally, and the interpreter must still answer the exists query
  // afterwards.
  timer_ = tk().after(100, [&] { tk().call("destroy", "."); });
  EXPECT_EQ(ask_yes_no_cancel(".", theme_, "T", "M"), std::nullopt);
  EXPECT_FALSE(tk().exists("."));
}

TEST_F(MessageDialogTest, KeyboardFocusReturnsWhenTheUserClosesTheBox) {
  tk().call("entry", ".search");
  tk().call("pack", ".search");
  for (const char* keysym : {"Escape", "Return"}) {
    // -force takes the focus even when the application does not have it at the moment, so each
    // round starts from the entry.
    tk().call("focus", "-force", ".search");
    pump();
    when_shown([&, keysym](const std::string& path) { key(path, keysym); });
    show_info(".", theme_, "Belum ada proyek", "Buat atau buka proyek terlebih dahulu.");
    // Checked without handling further events in between, so the focus has to be back by the time
    // show_info returns.
    EXPECT_EQ(tk().call("focus").str(), ".search") << keysym;
  }
}

TEST_F(MessageDialogTest, EscapePressedTwiceAnswersOnceAndReachesTheWindowBehind) {
  tk().call("entry", ".search");
  tk().call("pack", ".search");
  tk().call("focus", "-force", ".search");
  pump();
  int behind = 0;
  // Counts the Escape presses that arrive at the entry behind the box. The handle is kept for the
  // whole test along with its binding.
  tk::Handle escape_behind = tk().bind(".search", "<Escape>", [&] { ++behind; });
  when_shown([&](const std::string& path) {
    // Both key presses are queued before the first is handled.
    tk().call("event", "generate", path, "<KeyPress>", "-keysym", "Escape", "-when", "tail");
    tk().call("event", "generate", path, "<KeyPress>", "-keysym", "Escape", "-when", "tail");
  });
  EXPECT_EQ(ask_yes_no_cancel(".", theme_, "T", "M"), std::nullopt);
  // Handles what is still queued, so that a stray second press would have had its chance to reach
  // the entry before the count is checked.
  pump();
  EXPECT_EQ(box(), "");
  // The second press was aimed at the box, which is gone: nobody gets it.
  EXPECT_EQ(behind, 0);
  // Proves that the binding works, so the 0 above means the press was dropped and not that nobody
  // was listening.
  tk().call("event", "generate", ".search", "<KeyPress>", "-keysym", "Escape");
  EXPECT_EQ(behind, 1);
}

TEST_F(MessageDialogTest, BoxOpenedFromAButtonWhoseWindowDiesDuringTheWait) {
  tk().call("frame", ".page");
  tk().call("pack", ".page");
  // Starts as true so that the nullopt checked at the end must come from the call.
  std::optional<bool> answer = true;
  bool returned = false;
  auto& button = IconButton::create(
      ".page", theme_,
      [&] {
        // The page is destroyed while the button's own handler is still running inside the box's
        // wait. The button and the box are both children of the page and go with it, and the
        // handler then resumes.
        timer_ = tk().after(50, [&] { tk().call("destroy", ".page"); });
        answer = ask_yes_no_cancel(".page", theme_, "T", "M");
        returned = true;  // the button itself is gone by now
      },
      {.text = "Hapus"});
  tk().call("pack", button.path());
  // Does not return until the handler has finished, the whole wait included.
  click(button.path());
  EXPECT_TRUE(returned);
  EXPECT_EQ(answer, std::nullopt);
  EXPECT_FALSE(tk().exists(".page"));
}

TEST_F(MessageDialogTest, BoxOpenedDuringAnotherBoxsWait) {
  std::optional<bool> inner;
  when_shown([&](const std::string& outer) {
    // The inner box is looked for among the children of `outer`. With the default parent, box()
    // would find the outer box again and press Enter there.
    when_shown([&](const std::string& path) { key(path, "Return"); }, outer);
    inner = ask_yes_no_cancel(outer, theme_, "Dalam", "M");
    // The waits are nested, so the inner one ends first with yes from Enter; only then can Escape
    // end the outer one.
    key(outer, "Escape");
  });
  EXPECT_EQ(ask_yes_no_cancel(".", theme_, "Luar", "M"), std::nullopt);
  EXPECT_EQ(inner, true);
  EXPECT_EQ(box(), "");
}

TEST_F(MessageDialogTest, BoxThatFailsHalfWayLeavesNoWindowBehind) {
  // The focus command, which the box uses once it is built and placed, is
  // gone.
  tk().call("rename", "focus", "::sandikar_test_focus");
  EXPECT_THROW(show_info(".", theme_, "T", "M"), tk::Error);
  // Restores the command before anything else needs it. EXPECT_THROW does not leave the test on
  // failure, so this line runs either way.
  tk().call("rename", "::sandikar_test_focus", "focus");
  // Its buttons called back into the box's state, which is gone.
  EXPECT_EQ(box(), "");
}

TEST_F(MessageDialogTest, MissingParentIsAnError) {
  // The parent ".gone" was not created; the error has to reach the caller instead of the call
  // waiting for a box that cannot be built.
  EXPECT_THROW(show_error(".gone", theme_, "Gagal", "x"), tk::Error);
}

TEST_F(MessageDialogTest, OtherIdleWorkFindsTheBoxWhole) {
  // Idle work queued before the box opens runs only after the box is built
  // with its keys and its close button, never half-way through.
  bool whole = false;
  // Queued first, so it runs as soon as idle callbacks are let through. Had building the box done
  // that too early, for instance with "update idletasks", the bindings read here would be empty
  // and `whole` would stay false.
  tk::Handle others = tk().after_idle([&] {
    const std::string path = box();
    whole = !path.empty() && !tk().call("bind", path, "<Escape>").str().empty() &&
            !tk().call("wm", "protocol", path, "WM_DELETE_WINDOW").str().empty();
  });
  when_shown([&](const std::string& path) { key(path, "Escape"); });
  show_info(".", theme_, "T", "M");
  EXPECT_TRUE(whole);
}

}  // namespace
