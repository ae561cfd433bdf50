#include "stakeholder_map/presentation/widgets.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace stakeholder_map::presentation {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The red, green and blue channels of "#rrggbb". The leading character is not
// examined, but all six digits must be there.
std::array<int, 3> channels(const std::string& color) {
  if (color.size() < 7) throw std::invalid_argument("not a six-digit colour: " + color);
  std::array<int, 3> result{};
  for (std::size_t i = 0; i < 3; ++i) {
    const int high = hex_digit(color[1 + 2 * i]);
    const int low = hex_digit(color[2 + 2 * i]);
    if (high < 0 || low < 0) throw std::invalid_argument("not a six-digit colour: " + color);
    result[i] = high * 16 + low;
  }
  return result;
}

}  // namespace

std::string blend_over(const std::string& color, double alpha, const std::string& background) {
  const auto front = channels(color);
  const auto back = channels(background);
  char text[8];
  int mixed[3];
  for (std::size_t i = 0; i < 3; ++i) {
    // The default rounding mode sends exact halves to the even neighbour.
    mixed[i] = static_cast<int>(std::nearbyint(front[i] * alpha + back[i] * (1.0 - alpha)));
  }
  std::snprintf(text, sizeof text, "#%02x%02x%02x", mixed[0], mixed[1], mixed[2]);
  return text;
}

std::vector<double> round_rect_points(const CanvasBox& b, double r) {
  return {b.x1 + r, b.y1, b.x2 - r, b.y1, b.x2, b.y1, b.x2, b.y1 + r,
          b.x2, b.y2 - r, b.x2, b.y2, b.x2 - r, b.y2, b.x1 + r, b.y2,
          b.x1, b.y2, b.x1, b.y2 - r, b.x1, b.y1 + r, b.x1, b.y1};
}

CardRedraw plan_card_redraw(int body_height, int padding, int width, int height, bool shadow) {
  CardRedraw plan;
  const int needed = body_height + 2 * padding;
  if (height < needed) {
    plan.raise_height_to = needed;
    return plan;
  }
  const double w = std::max(width, 1);
  const double h = std::max(height, 1);
  if (shadow) {
    // Each layer hangs dy pixels below the border shape, so the strip of
    // canvas under the card shows a soft shade and the rounded bottom corners
    // fade in steps.
    for (const auto& layer : CARD_SHADOW_LAYERS) {
      plan.shadows.push_back({2, 1.0 + layer.dy, w - 4, h - 2 + layer.dy});
    }
  }
  plan.border = {1, 1, w - 2, h - 2};
  plan.fill = {2, 2, w - 4, h - 4};
  plan.body_x = padding;
  plan.body_y = padding;
  plan.body_width = std::max(static_cast<int>(w) - 2 * padding, 1);
  plan.body_height = std::max(static_cast<int>(h) - 2 * padding, 1);
  return plan;
}

IconButtonModel::IconButtonModel(ButtonPalette palette) : palette_(std::move(palette)) {}

ButtonPaint IconButtonModel::normal_paint() const {
  return {palette_.bg, palette_.bg, palette_.fg};
}

ButtonPaint IconButtonModel::hover_paint() const {
  return {palette_.hover_bg, palette_.hover_bg, palette_.hover_fg};
}

std::optional<ButtonPaint> IconButtonModel::enter() {
  if (active_) return std::nullopt;
  return hover_paint();
}

// There is no separate pressed look: a press shows the hover colours.
std::optional<ButtonPaint> IconButtonModel::press() { return enter(); }

std::optional<ButtonPaint> IconButtonModel::leave(bool pointer_still_on_button) {
  // Tk reports a leave of the frame when the pointer moves onto one of its
  // own labels; that is no leave of the button.
  if (active_ || pointer_still_on_button) return std::nullopt;
  return normal_paint();
}

IconButtonModel::Release IconButtonModel::release(bool pointer_on_button) {
  if (!pointer_on_button) return {};
  return {enter(), true};
}

ButtonPaint IconButtonModel::set_active(bool active, const std::string& active_bg,
                                        const std::string& active_fg,
                                        const std::string& accent) {
  active_ = active;
  if (active) return {active_bg, accent, active_fg};
  return normal_paint();
}

double bar_share(long long value, long long total) {
  const double share = total != 0 ? static_cast<double>(value) / static_cast<double>(total) : 0.0;
  return std::max(std::min(share, 1.0), 0.0);
}

}  // namespace stakeholder_map::presentation
