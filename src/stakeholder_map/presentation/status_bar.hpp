#pragma once

// The strip along the bottom of the main window: a message on the left
// ("Siap.", a lasting message, or a flashed one that falls back to "Siap."),
// a summary on the right. It only shows what it is given.

#include <memory>
#include <string>
#include <string_view>

#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

inline constexpr std::string_view STATUS_READY = "Siap.";
inline constexpr int FLASH_MS = 4000;

// Belongs to its window, as the widgets do (see widgets.hpp): `create` builds
// it in `parent` unplaced; the object dies with the window, and a pending
// restore of a flash dies with it.
class StatusBar {
 public:
  static StatusBar& create(tk::Interp& tk, std::string_view parent);

  const std::string& path() const { return path_; }
  const std::string& message_label() const { return message_; }
  const std::string& summary_label() const { return summary_; }

  // Shows `text` until the next message or flash; cancels a pending restore.
  void set_message(std::string_view text);
  // Shows `text`, then "Siap." after `duration_ms`; a later message or flash
  // cancels that restore.
  void flash(std::string_view text, int duration_ms = FLASH_MS);
  // Shows `text` on the right; leaves the message and its timer alone.
  void set_summary(std::string_view text);

 private:
  StatusBar(tk::Interp& tk, std::string_view parent);
  void _cancel_flash();

  tk::Interp& tk_;
  std::string path_;
  std::string message_;
  std::string summary_;
  tk::Handle flash_job_;  // the pending restore, tied to this bar's window
};

}  // namespace stakeholder_map::presentation
