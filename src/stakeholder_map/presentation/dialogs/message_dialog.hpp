#pragma once

// The program's themed message and confirmation boxes, used in place of the
// platform's message box everywhere. Each box is modal: it holds the grab and
// the caller waits in a nested event loop until the box is gone.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/presentation/theme.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation::dialogs {

// The glyph and the palette colour of a message kind.
struct MessageKindStyle {
  std::string_view glyph_name;
  std::string_view color_key;
};

// "info", "success", "warning", "error" or "question"; any other kind looks
// like "info".
MessageKindStyle message_kind_style(std::string_view kind);

// Width in pixels at which the message text wraps.
inline constexpr int MESSAGE_WRAP = 380;

// The most of a message and of a title a box shows, so that it stays on the
// screen whatever the text (a name or path of any length): a line longer
// than MESSAGE_MAX_LINE_CHARACTERS keeps its beginning and its end around
// "…", so a long path still shows its file name, and the message keeps at
// most its first MESSAGE_MAX_LINES lines.
inline constexpr std::size_t MESSAGE_MAX_LINES = 20;
inline constexpr std::size_t MESSAGE_MAX_LINE_CHARACTERS = 240;
inline constexpr std::size_t MESSAGE_MAX_CHARACTERS = 1000;
inline constexpr std::size_t TITLE_MAX_CHARACTERS = 50;

// The message as a box shows it, at most `max_characters` characters long.
std::string bounded_message(std::string_view message,
                            std::size_t max_characters = MESSAGE_MAX_CHARACTERS);

// One button of a box: its label, its IconButton colour kind and the value the
// box answers when it is chosen (yes, no, or none).
struct DialogButton {
  std::string label;
  std::string kind;
  std::optional<bool> value;
  bool operator==(const DialogButton&) const = default;
};

// Everything a box shows and answers. `default_value` is what Enter chooses
// (no Enter binding when absent); `on_escape` is what Escape, the close button
// and a box destroyed any other way answer.
struct MessageDialogOptions {
  std::string kind{};
  std::string title{};
  std::string message{};
  std::vector<DialogButton> buttons{};  // left to right
  std::optional<bool> default_value{};
  std::optional<bool> on_escape{};
};

struct ConfirmTexts {
  std::string yes_text = "Ya";
  std::string no_text = "Tidak";
  bool danger = false;  // the yes button in the destructive colours
};

struct YesNoCancelTexts {
  std::string yes_text = "Ya";
  std::string no_text = "Tidak";
  std::string cancel_text = "Batal";
};

// The boxes of the dialog functions: the affirmative button stands rightmost
// and answers Enter, the cancel button leftmost.
MessageDialogOptions notice_options(std::string kind, std::string title, std::string message,
                                    std::string ok_text);
MessageDialogOptions confirm_options(std::string title, std::string message,
                                     const ConfirmTexts& texts);
MessageDialogOptions yes_no_cancel_options(std::string title, std::string message,
                                           const YesNoCancelTexts& texts);

// One modal box: a glyph in the colour of its kind, a bold title, a thin
// line, the message and a row of buttons. The object is the box's state and
// outlives its window: the answer is read after the window is gone.
class MessageDialog {
 public:
  // Shows the box over `parent`, waits in a nested event loop until it is
  // closed and returns the value chosen. A box destroyed any other way (with
  // its parent, say) answers `on_escape`.
  static std::optional<bool> open(std::string_view parent, const ThemeManager& theme,
                                  const MessageDialogOptions& options);

  ~MessageDialog();
  MessageDialog(const MessageDialog&) = delete;
  MessageDialog& operator=(const MessageDialog&) = delete;

 private:
  MessageDialog(std::string_view parent, const ThemeManager& theme,
                const MessageDialogOptions& options);
  void show(std::string_view parent, const MessageDialogOptions& options);
  void build(const MessageDialogOptions& options);
  void show_message(const std::string& label, std::string_view message);
  void choose(std::optional<bool> value);
  void destroy_window();

  tk::Interp& tk_;
  const ThemeManager& theme_;
  std::string path_;
  std::optional<bool> result_;
  std::string glyph_char_;
  std::string accent_;
  std::string previous_focus_;  // the widget that had the focus before the box
  std::string previous_grab_;   // the window that held the grab before the box
  std::vector<tk::Handle> handles_;
};

// Boxes with one button; every way of closing them has the same effect.
void show_info(std::string_view parent, const ThemeManager& theme, std::string title,
               std::string message, std::string ok_text = "OK");
void show_success(std::string_view parent, const ThemeManager& theme, std::string title,
                  std::string message, std::string ok_text = "OK");
void show_warning(std::string_view parent, const ThemeManager& theme, std::string title,
                  std::string message, std::string ok_text = "OK");
void show_error(std::string_view parent, const ThemeManager& theme, std::string title,
                std::string message, std::string ok_text = "OK");

// True only for the yes button or Enter; the no button, Escape, the close
// button and a box destroyed otherwise all answer false.
bool ask_confirm(std::string_view parent, const ThemeManager& theme, std::string title,
                 std::string message, const ConfirmTexts& texts = {});

// True for yes or Enter, false for no, none for cancel, Escape, the close
// button or a box destroyed otherwise.
std::optional<bool> ask_yes_no_cancel(std::string_view parent, const ThemeManager& theme,
                                      std::string title, std::string message,
                                      const YesNoCancelTexts& texts = {});

}  // namespace stakeholder_map::presentation::dialogs
