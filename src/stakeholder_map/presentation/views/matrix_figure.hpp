#pragma once

// The matrix figure: the power/interest grid drawn off screen into an RGBA
// image (Cairo, text by Pango) for the "PNG" button and the PDF report. A
// drawing of its own, not a copy of the canvas: a title and legend, larger
// margins, stronger tints, measured captions and strategy lines, bubbles of
// radius 20 and the names of every cell. No Tk.

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/presentation/theme.hpp"
#include "stakeholder_map/presentation/views/matrix_scene.hpp"

namespace stakeholder_map::presentation::views {

inline constexpr int FIGURE_WIDTH = 1600;
inline constexpr int FIGURE_HEIGHT = 1000;

// `hex_a` mixed with `hex_b`, `ratio` being the share of `hex_a`: each
// channel a * ratio + b * (1 - ratio), rounded half to even. The channels
// are read at the characters 2-7; the first is skipped whatever it is.
// Throws std::invalid_argument when those are not hex digits.
std::string _mix(std::string_view hex_a, std::string_view hex_b, double ratio);

// The font files of the figure's two faces. When either cannot be opened
// (missing, unreadable, no font), every text of the figure is drawn in one
// built-in default font at the same places.
struct FigureFonts {
  std::filesystem::path regular;  // "segoeui.ttf"
  std::filesystem::path bold;     // "segoeuib.ttf"
};

// The system's files for the two faces (empty paths when not installed).
FigureFonts default_figure_fonts();

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
// An image surface (ARGB32, every pixel opaque) holding one figure.
using FigureImage = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// What one figure shows; nothing of it is kept.
struct FigureInput {
  int width = FIGURE_WIDTH;
  int height = FIGURE_HEIGHT;
  const Palette& colors;
  const StakeholderList& items;
  const std::optional<std::string>& selected_id;
};

// Draws the figure. Throws std::runtime_error when Cairo fails.
FigureImage render_matrix_figure(const FigureInput& input,
                                 const FigureFonts& fonts = default_figure_fonts());

// The image as PNG (8-bit RGBA), encoded in memory. Throws
// std::runtime_error when Cairo or the encoder fails.
std::vector<std::uint8_t> encode_png(cairo_surface_t* image);

}  // namespace stakeholder_map::presentation::views
