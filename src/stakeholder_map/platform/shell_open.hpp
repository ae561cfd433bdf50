#pragma once

// Hands a web or mail address, or a folder, to the desktop's default handler
// (the browser, the mail program, the file manager), as a double-click would.
// The handler is started with an argument array, never through a shell, so
// nothing in the address can become a command, and the program never waits
// for it. Only what the program means to open is accepted: http, https and
// mailto addresses, and folders that exist.

#include <filesystem>
#include <string_view>

namespace stakeholder_map::platform {

// Whether `address` is an http, https or mailto address (scheme in any case)
// without control characters, blanks at its start or anything before the scheme.
bool is_openable_address(std::string_view address);

// Starts the default handler for `address`; false when the address is not
// openable or the handler could not be started. Never throws.
bool open_address(std::string_view address);

// Starts the default handler for `folder` (made absolute); false when it is
// no existing folder or the handler could not be started. Never throws.
bool open_folder(const std::filesystem::path& folder);

}  // namespace stakeholder_map::platform
