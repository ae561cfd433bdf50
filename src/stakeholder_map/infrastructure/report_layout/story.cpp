/*
 * Fills in what story elements derive from their input: runs from mark-up, an image's height from
 * its PNG header, a table's width from its columns. Only the first 24 bytes of a PNG are examined,
 * so damage further on goes unnoticed until the picture is decoded.
 */
#include "stakeholder_map/infrastructure/report_layout/story.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "stakeholder_map/infrastructure/report_layout/markup.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

// A PNG opens with its signature, then the IHDR chunk: length, type, width
// and height, the numbers big-endian.
constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kHeaderTypeOffset = 12;
constexpr std::size_t kWidthOffset = 16;
constexpr std::size_t kHeightOffset = 20;
constexpr std::size_t kHeaderEnd = 24;

// The caller ensures that four bytes lie at `offset`. Bytes 0, 0, 1, 44 give 300.
std::uint32_t big_endian_at(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) << 24 | static_cast<std::uint32_t>(bytes[offset + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 8 | static_cast<std::uint32_t>(bytes[offset + 3]);
}

}  // namespace

Paragraph Paragraph::from_markup(std::string_view markup, ParagraphStyle style) {
  // Braced initialisers run left to right, so the weight is read before the style is moved away.
  return {parse_markup(markup, style.weight), std::move(style)};
}

PixelSize png_pixel_size(std::span<const std::uint8_t> png) {
  // The size test comes first: it keeps the comparison and the later reads at fixed offsets inside
  // the data.
  const bool signed_png = png.size() >= kHeaderEnd && std::equal(kPngSignature.begin(), kPngSignature.end(), png.begin());
  const std::string_view type = signed_png ? std::string_view(reinterpret_cast<const char*>(png.data()) + kHeaderTypeOffset, 4)
                                           : std::string_view();
  if (type != "IHDR") throw std::invalid_argument("the image is not a PNG");
  const PixelSize size{big_endian_at(png, kWidthOffset), big_endian_at(png, kHeightOffset)};
  // A zero width would also be the divisor in scaled_to_width.
  if (size.width == 0 || size.height == 0) throw std::invalid_argument("the PNG claims an empty picture");
  return size;
}

Image Image::scaled_to_width(std::span<const std::uint8_t> png, double width) {
  const PixelSize pixels = png_pixel_size(png);
  // Copies the bytes, so the caller's buffer may go. A 400 by 200 picture set 100 wide becomes 50
  // high.
  return {std::make_shared<const std::vector<std::uint8_t>>(png.begin(), png.end()), width,
          width * pixels.height / pixels.width};
}

ParagraphStyle default_cell_style() {
  return {.name = "TableCell", .size = 10, .leading = 12};
}

double Table::width() const {
  return std::accumulate(column_widths.begin(), column_widths.end(), 0.0);
}

}  // namespace stakeholder_map::infrastructure::report_layout
