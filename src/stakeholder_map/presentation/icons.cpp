/*
 * Turns icon names into font characters and produces the window icon. A glyph request goes through
 * the process-wide lookup, which settles on one font at its first completed query and then
 * searches that font's table. The window icon takes a separate path: apply_window_icon resolves a
 * list of photo images from a file, the drawn logo or the system icon, then passes them to Tk.
 * Drawn and system pixels both become an RGBA matrix first, so one function checks them and copies
 * them into a photo image.
 */
#include "stakeholder_map/presentation/icons.hpp"

#include <tk.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "stakeholder_map/platform/executable.hpp"
#include "stakeholder_map/platform/fonts.hpp"
#include "stakeholder_map/platform/stock_icon.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "stakeholder_map/utils/logging_config.hpp"
#include "tk/error.hpp"

namespace stakeholder_map::presentation {

namespace {

utils::Logger& logger() {
  static utils::Logger& module_logger = utils::get_logger("stakeholder_map.presentation.icons");
  return module_logger;
}

}  // namespace

// The array type fixes 29 entries: an extra one would not compile, while a missing one would leave
// an empty pair at the end. Several names share a character, such as theme and sun, or help and
// question.
const GlyphTable GLYPHS{{
    {"new", "\uE710"},      {"open", "\uE838"},     {"save", "\uE74E"},      {"add", "\uE77B"},
    {"edit", "\uE70F"},     {"delete", "\uE74D"},   {"export", "\uE896"},    {"import", "\uE8B5"},
    {"report", "\uE8A5"},   {"search", "\uE721"},   {"dashboard", "\uE80F"}, {"list", "\uE8FD"},
    {"matrix", "\uE8A9"},   {"theme", "\uE706"},    {"sun", "\uE706"},       {"moon", "\uE708"},
    {"settings", "\uE713"}, {"help", "\uE897"},     {"about", "\uE946"},     {"info", "\uE946"},
    {"warning", "\uE7BA"},  {"error", "\uEA39"},    {"question", "\uE897"},  {"success", "\uE73E"},
    {"star", "\uE734"},     {"heart", "\uEB51"},    {"update", "\uE72C"},    {"close", "\uE8BB"},
    {"chevron", "\uE76C"},
}};

// Material Icons names in the comments. The outlined forms where the font has
// them, as the Windows glyphs are outlines too.
const GlyphTable STAND_IN_GLYPHS{{
    {"new", "\uE89C"},       // note_add
    {"open", "\uE2C8"},      // folder_open
    {"save", "\uE161"},      // save
    {"add", "\uE7FE"},       // person_add: adds a stakeholder
    {"edit", "\uE3C9"},      // edit
    {"delete", "\uE92E"},    // delete_outline
    {"export", "\uEBBE"},    // output
    {"import", "\uE890"},    // input
    {"report", "\uE873"},    // description
    {"search", "\uE8B6"},    // search
    {"dashboard", "\uE871"}, // dashboard
    {"list", "\uE241"},      // format_list_bulleted
    {"matrix", "\uE9B0"},    // grid_view: four cells, as the grid
    {"theme", "\uE3AB"},     // brightness_6: half light, half dark
    {"sun", "\uE518"},       // light_mode
    {"moon", "\uE51C"},      // dark_mode
    {"settings", "\uE8B8"},  // settings
    {"help", "\uE8FD"},      // help_outline
    {"about", "\uE88F"},     // info_outline
    {"info", "\uE88F"},      // info_outline
    {"warning", "\uF083"},   // warning_amber
    {"error", "\uE001"},     // error_outline
    {"question", "\uE8FD"},  // help_outline
    {"success", "\uE92D"},   // check_circle_outline
    {"star", "\uE83A"},      // star_border
    {"heart", "\uE87E"},     // favorite_border
    {"update", "\uE923"},    // update
    {"close", "\uE5CD"},     // close
    {"chevron", "\uE5CC"},   // chevron_right
}};

// Each entry refers to its table instead of copying it, and both Windows families point to the
// same one.
const std::array<IconFont, 3> ICON_FONTS{{
    {"Segoe Fluent Icons", GLYPHS},
    {"Segoe MDL2 Assets", GLYPHS},
    {platform::STAND_IN_ICON_FONT, STAND_IN_GLYPHS},
}};

// The outer optional separates "not decided yet" from "decided: no font", which is stored as a
// null pointer. A query that returns nullopt also decides for no font, whereas an exception leaves
// before resolved_ is set. The returned pointer refers into ICON_FONTS and stays valid for the
// life of the program.
const IconFont* IconFontLookup::choose(const FamilyQuery& families) {
  if (resolved_) return *resolved_;
  const IconFont* found = nullptr;
  if (const auto installed = families()) {
    // Walks the fonts in preference order, not in the order Tk lists them: with both Windows
    // families installed, the first entry of ICON_FONTS wins. Family names must match exactly.
    const auto chosen = std::find_if(ICON_FONTS.begin(), ICON_FONTS.end(), [&](const IconFont& font) {
      return std::find(installed->begin(), installed->end(), font.family) != installed->end();
    });
    if (chosen != ICON_FONTS.end()) found = &*chosen;
  }
  // Logged once per lookup, because later calls return at the top.
  if (found == nullptr) logger().info("Font ikon Windows tidak ditemukan; ikon UI dinonaktifkan.");
  resolved_ = found;
  return found;
}

std::optional<std::string> IconFontLookup::icon_font(const FamilyQuery& families) {
  const IconFont* font = choose(families);
  if (font == nullptr) return std::nullopt;
  return std::string(font->family);
}

std::string IconFontLookup::glyph(std::string_view name, const FamilyQuery& families) {
  const IconFont* font = choose(families);
  if (font == nullptr) return {};
  // A linear search is enough for 29 names; the match is exact, letter case included.
  for (const auto& [glyph_name, character] : font->glyphs) {
    if (glyph_name == name) return std::string(character);
  }
  return {};
}

IconFontLookup& icon_font_lookup() {
  static IconFontLookup lookup;
  return lookup;
}

namespace {

// The query holds a reference to the interpreter. That is sound because choose calls it at once
// and does not keep it. A Tk error becomes nullopt, which choose then records as having no icon
// font.
IconFontLookup::FamilyQuery tk_font_families(tk::Interp& tk) {
  return [&tk]() -> std::optional<std::vector<std::string>> {
    try {
      return tk.call("font", "families").to_strings();
    } catch (const tk::Error&) {
      return std::nullopt;
    }
  };
}

}  // namespace

std::optional<std::string> icon_font(tk::Interp& tk) { return icon_font_lookup().icon_font(tk_font_families(tk)); }

std::string glyph(std::string_view name, tk::Interp& tk) {
  return icon_font_lookup().glyph(name, tk_font_families(tk));
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument("not a hex digit");
}

}  // namespace

// For "#111827" the pairs 11, 18 and 27 give 17, 24 and 39. A text made up of "#" alone counts as
// empty and is refused as too short; characters after the sixth are not looked at.
std::array<std::uint8_t, 3> _rgb(std::string_view value) {
  const auto start = value.find_first_not_of('#');
  const std::string_view hex = start == std::string_view::npos ? std::string_view{} : value.substr(start);
  if (hex.size() < 6) throw std::invalid_argument("colour too short: " + std::string(value));
  std::array<std::uint8_t, 3> rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    rgb[i] = static_cast<std::uint8_t>(hex_digit(hex[2 * i]) * 16 + hex_digit(hex[2 * i + 1]));
  }
  return rgb;
}

// Clamps the point to the inner square and compares its distance from there with the radius. With
// size 10 and radius 2 the inner square runs from 2 to 7: (0, 0) clamps to (2, 2), squared
// distance 8 against 4, so it is outside, while (1, 1) gives 2 and is inside. Along a straight
// edge, (0, 5) gives exactly 4 and still counts.
bool _inside_rounded(int x, int y, int size, double radius) {
  // Nearest point of the inner square that the corner circles are centred on.
  const double inner_end = size - 1 - radius;
  const double cx = std::min(std::max(static_cast<double>(x), radius), inner_end);
  const double cy = std::min(std::max(static_cast<double>(y), radius), inner_end);
  const double dx = x - cx;
  const double dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

PixelMatrix _brand_pixels(int size) {
  // A negative size would turn into a huge unsigned count when the matrix is allocated. Zero is
  // allowed and gives an empty matrix.
  if (size < 0) throw std::invalid_argument("negative logo size");
  struct Cell {
    double left, top;
    Rgba color;
  };
  const auto opaque = [](std::string_view color) {
    const auto [r, g, b] = _rgb(color);
    return Rgba{r, g, b, 255};
  };
  const Rgba tile = opaque("#111827");
  // All measures scale with the size. At 64 pixels the radius is 12.8, the padding 8.96, the gap
  // 4.48 and a cell 20.8 wide, so the second column starts at 34.24.
  const double radius = size * 0.2;
  const double pad = size * 0.14;
  const double gap = size * 0.07;
  const double cell = ((size - 2 * pad) - gap) / 2;
  const double far = (pad + cell) + gap;
  // Laid out like the matrix page: high influence on top, high interest right.
  const std::array<Cell, 4> squares{{
      {pad, pad, opaque(quadrant_color(domain::Quadrant::KEEP_SATISFIED))},
      {far, pad, opaque(quadrant_color(domain::Quadrant::KEY_PLAYER))},
      {pad, far, opaque(quadrant_color(domain::Quadrant::MONITOR))},
      {far, far, opaque(quadrant_color(domain::Quadrant::KEEP_INFORMED))},
  }};

  // New pixels are zero in all four channels, so whatever the loop skips is transparent.
  PixelMatrix rows(size, std::vector<Rgba>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (!_inside_rounded(x, y, size, radius)) continue;  // stays (0, 0, 0, 0)
      // A cell owns its left and top edge but not its right and bottom one. At 64 pixels the first
      // column covers x from 9 to 29 and the second from 35 to 55; the pixels between them take
      // the tile colour.
      const auto hit = std::find_if(squares.begin(), squares.end(), [&](const Cell& s) {
        return s.left <= x && x < s.left + cell && s.top <= y && y < s.top + cell;
      });
      rows[y][x] = hit == squares.end() ? tile : hit->color;
    }
  }
  return rows;
}

PixelMatrix _bgra_to_rgba_rows(int width, int height, const std::vector<std::uint8_t>& bgra) {
  // The sign checks come first, so the casts that follow see no negative number; widening before
  // the multiplication keeps the byte count from overflowing int. A buffer longer than needed is
  // accepted and its tail ignored.
  if (width < 0 || height < 0 || bgra.size() < static_cast<std::size_t>(width) * height * 4) {
    throw std::invalid_argument("pixel buffer smaller than its bitmap");
  }
  PixelMatrix rows(height, std::vector<Rgba>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Byte offset of the pixel: in a bitmap 2 pixels wide, (1, 1) starts at (1 * 2 + 1) * 4 =
      // 12.
      const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
      rows[y][x] = {bgra[i + 2], bgra[i + 1], bgra[i], bgra[i + 3]};
    }
  }
  return rows;
}

std::vector<std::uint8_t> _two_level_alpha_block(const PixelMatrix& pixels) {
  std::vector<std::uint8_t> block;
  for (const auto& row : pixels) {
    for (const Rgba& p : row) {
      // The threshold sits between 127, which becomes 0, and 128, which becomes 255.
      block.insert(block.end(), {p.r, p.g, p.b, static_cast<std::uint8_t>(p.a < 128 ? 0 : 255)});
    }
  }
  return block;
}

std::string _photo_from_rgba(tk::Interp& tk, int width, int height, const PixelMatrix& pixels) {
  // Checked before the image exists, so a mismatch leaves no image behind in Tk. Each row is
  // measured, since the copy below assumes rows of equal length.
  const bool fits = width >= 0 && height >= 0 && pixels.size() == static_cast<std::size_t>(height) &&
                    std::all_of(pixels.begin(), pixels.end(),
                                [&](const auto& row) { return row.size() == static_cast<std::size_t>(width); });
  if (!fits) throw std::invalid_argument("pixel matrix does not match the image size");
  // No name is given, so Tk picks one; that name is the handle passed around from here on.
  const std::string image = tk.call("image", "create", "photo", "-width", width, "-height", height).str();
  if (width == 0 || height == 0) return image;

  // One block for all pixels; the alpha is reduced first because Tk would
  // otherwise keep partial transparency.
  std::vector<std::uint8_t> bytes = _two_level_alpha_block(pixels);
  Tk_PhotoImageBlock block{};
  block.pixelPtr = bytes.data();
  block.width = width;
  block.height = height;
  // Describes the byte layout to Tk: 4 bytes per pixel, rows following each other without padding,
  // channels in the order red, green, blue, alpha. The vector has to outlive the put call, which
  // reads through pixelPtr.
  block.pitch = width * 4;
  block.pixelSize = 4;
  block.offset[0] = 0;
  block.offset[1] = 1;
  block.offset[2] = 2;
  block.offset[3] = 3;
  Tk_PhotoHandle photo = Tk_FindPhoto(tk.raw(), image.c_str());
  if (photo == nullptr ||
      Tk_PhotoPutBlock(tk.raw(), photo, &block, 0, 0, width, height, TK_PHOTO_COMPOSITE_SET) != TCL_OK) {
    // The reason is read before the image is deleted, because that command overwrites the
    // interpreter's result.
    const std::string reason = tk::text_of(Tcl_GetObjResult(tk.raw()));
    tk.call("image", "delete", image);
    throw tk::Error("cannot fill photo image: " + reason);
  }
  return image;
}

std::optional<std::string> _build_brand_icon(tk::Interp& tk, int size) {
  PixelMatrix pixels;
  try {
    // The guard covers the pixel computation alone; an error from creating the photo image goes on
    // to the caller.
    pixels = _brand_pixels(size);
  } catch (const std::exception& error) {
    logger().debug("Gagal membuat ikon cadangan: %s", error.what());
    return std::nullopt;
  }
  return _photo_from_rgba(tk, size, size, pixels);
}

std::filesystem::path _custom_icon_path() {
  const std::filesystem::path folder = platform::executable_dir();
  // Without this test the path would become relative and be looked up in the working directory.
  if (folder.empty()) return {};
  return folder / "resources" / "app.ico";
}

std::optional<std::string> _load_custom_icon(tk::Interp& tk, const std::filesystem::path& path) {
  std::error_code error;
  // With the error_code overload, a path that cannot be examined counts as no file instead of
  // throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  try {
    return tk.call("image", "create", "photo", "-file", absolute.string()).str();
  } catch (const tk::Error&) {
    logger().warning("Gagal memuat ikon kustom: %s", absolute.string());
    return std::nullopt;
  }
}

std::string _stock_icon_image(tk::Interp& tk) {
  const platform::IconBitmap icon = platform::stock_application_icon();
  return _photo_from_rgba(tk, icon.width, icon.height, _bgra_to_rgba_rows(icon.width, icon.height, icon.bgra));
}

std::optional<std::string> _load_stock_icon(tk::Interp& tk) {
  // Covers both steps, fetching the bitmap and making the photo image, so a failure in either
  // yields none.
  try {
    return _stock_icon_image(tk);
  } catch (const std::exception& error) {
    logger().debug("Gagal mengambil ikon bawaan Windows: %s", error.what());
    return std::nullopt;
  }
}

// Stops at the first source that yields an image, so the system icon is not requested once a logo
// exists. If one logo size cannot be drawn, the other is used by itself.
std::vector<std::string> _resolve_window_icons(tk::Interp& tk, const std::filesystem::path& custom_icon) {
  if (auto custom = _load_custom_icon(tk, custom_icon)) return {*custom};
  std::vector<std::string> logos;
  for (int size : {32, 64}) {
    if (auto logo = _build_brand_icon(tk, size)) logos.push_back(*logo);
  }
  if (!logos.empty()) return logos;
  if (auto stock = _load_stock_icon(tk)) return {*stock};
  return {};
}

std::vector<std::string> apply_window_icon(tk::Interp& tk, std::string_view root,
                                           const std::filesystem::path& custom_icon) {
  const std::vector<std::string> images = _resolve_window_icons(tk, custom_icon);
  if (images.empty()) return {};
  // The command is assembled as a word list because the number of images varies. "-default" has to
  // follow the window and precede the image names.
  std::vector<tk::Obj> words{"wm", "iconphoto", root, "-default"};
  words.insert(words.end(), images.begin(), images.end());
  try {
    tk.call_words(words);
  } catch (const tk::Error&) {
    logger().info("iconphoto tidak didukung; ikon jendela dilewati.");
    // An empty result tells the caller that no image was installed, although the images were
    // created.
    return {};
  }
  return images;
}

}  // namespace stakeholder_map::presentation
