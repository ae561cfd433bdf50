#include "stakeholder_map/presentation/dialogs/placement.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace stakeholder_map::presentation::dialogs {

ScreenPoint place_over(const ScreenBox& reference, int width, int height) {
  // C++ division truncates where a floor was meant, but the two differ only
  // for negative free space, which the clamp to 0 discards anyway.
  return {reference.x + std::max(0, (reference.width - width) / 2),
          reference.y + std::max(0, (reference.height - height) / 3)};
}

ScreenPoint keep_on_screen(ScreenPoint at, WindowSize size, WindowSize screen) {
  return {std::max(0, std::min(at.x, screen.width - size.width)),
          std::max(0, std::min(at.y, screen.height - size.height))};
}

namespace {

// Places one new window from the idle queue. The geometry managers
// settle a new window in several idle passes (each container is laid out
// after its content asked for room), so the placement waits for a pass in
// which no requested size in the window changed. The pending pass holds the
// placement; the window's end cancels it.
class Placement : public std::enable_shared_from_this<Placement> {
 public:
  Placement(tk::Interp& tk, std::string window, std::string reference, PlacementRule rule,
            std::optional<WindowSize> size, ScreenEdges edges)
      : tk_(tk),
        window_(std::move(window)),
        reference_(std::move(reference)),
        rule_(rule),
        size_(size),
        edges_(edges) {}

  void next_pass() {
    pass_ = tk_.after_idle([self = shared_from_this()] { self->on_idle(); }, window_);
  }

 private:
  void on_idle() {
    try {
      std::vector<int> requested;
      if (!size_) collect_requested(window_, requested);
      if (!settled_once_ || requested != last_requested_) {
        settled_once_ = true;
        last_requested_ = std::move(requested);
        next_pass();
        return;
      }
      place();
    } catch (...) {
      if (tk_.exists(window_)) tk_.call("destroy", window_);
      throw;
    }
  }

  void collect_requested(const std::string& widget, std::vector<int>& out) {
    out.push_back(query("reqwidth", widget));
    out.push_back(query("reqheight", widget));
    for (const auto& child : tk_.call("winfo", "children", widget).to_strings()) {
      collect_requested(child, out);
    }
  }

  int query(std::string_view what, std::string_view path) {
    return tk_.call("winfo", what, path).to_int();
  }

  void place() {
    const ScreenBox box{query("rootx", reference_), query("rooty", reference_),
                        query("width", reference_), query("height", reference_)};
    const WindowSize size =
        size_.value_or(WindowSize{query("reqwidth", window_), query("reqheight", window_)});
    ScreenPoint at = rule_(box, size.width, size.height);
    if (edges_ == ScreenEdges::kept) {
      at = keep_on_screen(at, size, {query("screenwidth", window_), query("screenheight", window_)});
    }
    // Appended in place: GCC 12 warns (falsely) on chained string sums.
    std::string where = "+";
    where += std::to_string(at.x);
    where += '+';
    where += std::to_string(at.y);
    tk_.call("wm", "geometry", window_, where);
  }

  tk::Interp& tk_;
  std::string window_;
  std::string reference_;
  PlacementRule rule_;
  std::optional<WindowSize> size_;
  ScreenEdges edges_;
  bool settled_once_ = false;
  std::vector<int> last_requested_;
  tk::Handle pass_;
};

}  // namespace

void move_over(tk::Interp& tk, std::string_view window, std::string_view reference,
               PlacementRule rule, std::optional<WindowSize> size, ScreenEdges edges) {
  std::make_shared<Placement>(tk, std::string(window), std::string(reference), rule, size, edges)
      ->next_pass();
}

std::string topmost_window(tk::Interp& tk, std::string_view root) {
  const std::string holder = tk.call("grab", "current").str();
  if (holder.empty() || !tk.exists(holder)) return std::string(root);
  return tk.call("winfo", "toplevel", holder).str();
}

void raise_and_focus(tk::Interp& tk, std::string_view window) {
  tk.call("raise", window);
  const std::string last = tk.call("focus", "-lastfor", window).str();
  tk.call("focus", "-force", last.empty() ? std::string(window) : last);
}

}  // namespace stakeholder_map::presentation::dialogs
