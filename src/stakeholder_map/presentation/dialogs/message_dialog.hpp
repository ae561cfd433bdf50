#pragma once

// The program's themed message and confirmation boxes, used in place of the
// platform's message box everywhere. Each box is modal: it holds the grab and
// the caller waits in a nested event loop until the box is gone.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  std::string kind;
  std::string title;
  std::string message;
  std::vector<DialogButton> buttons;  // left to right
  std::optional<bool> default_value;
  std::optional<bool> on_escape;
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

}  // namespace stakeholder_map::presentation::dialogs
