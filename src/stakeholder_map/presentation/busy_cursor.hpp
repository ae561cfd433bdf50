#pragma once

// The sign that the program is working: while long file work (reading,
// writing, drawing a report) keeps the event loop waiting, the windows
// would otherwise freeze without a sign.

#include <string>
#include <vector>

#include "tk/tk.hpp"

namespace stakeholder_map::presentation {

// For as long as it lives, every shown window of the program shows the busy
// cursor and takes no pointer input ("tk busy"); it is shown at once, not at
// the next turn of the event loop. Going, whichever way the work ends, it
// gives the windows back. A cursor Tk refuses is logged and passed over:
// the work goes ahead without the sign.
class BusyCursor {
 public:
  explicit BusyCursor(tk::Interp& tk);
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  void release() noexcept;

  tk::Interp& tk_;
  std::vector<std::string> held_;
};

}  // namespace stakeholder_map::presentation
