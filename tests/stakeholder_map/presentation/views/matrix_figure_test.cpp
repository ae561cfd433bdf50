/*
 * Renders the matrix figure into a cairo image without a window and judges it by single pixels and
 * by counts of changed pixels. The helper figure builds the input from a theme name and a list,
 * and pixel turns a point back into the "#rrggbb" form that the palettes use, so the two compare
 * as strings. The sample points belong to a 1600 by 1000 image whose mid lines cross at (830,
 * 510); a change of layout moves them all. One test also encodes the image as PNG and decodes it
 * again.
 */
#include "stakeholder_map/presentation/views/matrix_figure.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "stakeholder_map/application/sample_data.hpp"
#include "stakeholder_map/application/services/project_service.hpp"
#include "support/fake_ports.hpp"

namespace {

using namespace stakeholder_map::presentation;
using namespace stakeholder_map::presentation::views;
namespace dom = stakeholder_map::domain;

// The list holds shared pointers, so the stakeholders outlive the local service that made them.
StakeholderList sample_stakeholders() {
  stakeholder_map::application::ProjectService service(
      std::make_shared<sandikar_test::FakeProjectRepository>());
  stakeholder_map::application::create_sample_project(service);
  return service.get_stakeholders();
}

const Palette& palette(const char* name) { return palette_or_default(name).colors; }

// Influence comes first and sets the height in the figure; interest sets the position from left to
// right.
std::shared_ptr<dom::Stakeholder> person(std::string name, int influence, int interest) {
  return std::make_shared<dom::Stakeholder>(
      dom::StakeholderFields{.name = std::move(name), .influence = influence, .interest = interest});
}

// "#rrggbb" of one pixel of an opaque image.
std::string pixel(cairo_surface_t* image, int x, int y) {
  // The stride is in bytes and may include padding, so the row is found with it and not with the
  // width.
  const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
  // Cairo keeps a pixel as one 32-bit word in the machine's own byte order, so the shifts below
  // work on any machine. The colours are premultiplied by alpha and are the plain ones only when
  // the pixel is opaque.
  const auto argb = reinterpret_cast<const std::uint32_t*>(row)[x];
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", (argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff);
  return text;
}

FigureImage figure(const char* theme, const StakeholderList& items,
                   const std::optional<std::string>& selected = std::nullopt,
                   const FigureFonts& fonts = default_figure_fonts()) {
  return render_matrix_figure({.colors = palette(theme), .items = items, .selected_id = selected}, fonts);
}

// The ratio is the share of the first colour, the reverse of _blend, where it is the share of the
// second. For the first case, red is 225 * 0.18 + 255 * 0.82 = 249.6, which rounds to 250, or fa.
TEST(MatrixFigureMix, ShareOfTheFirstColourRoundedHalfToEven) {
  struct Case {
    const char *a, *b;
    double ratio;
    const char* expected;
  };
  const Case cases[] = {
      {"#e11d48", "#ffffff", 0.18, "#fad6de"},
      {"#ffffff", "#000000", 0.5, "#808080"},  // 127.5 -> 128
      {"#000000", "#191919", 0.18, "#141414"},  // 20.5 -> 20
      {"#010101", "#1a1a1a", 0.18, "#161616"},  // 21.5 -> 22
      {"#E11D48", "#FFFFFF", 0.18, "#fad6de"},
  };
  for (const Case& c : cases) EXPECT_EQ(_mix(c.a, c.b, c.ratio), c.expected) << c.a << " " << c.b;
}

TEST(MatrixFigure, PngIs1600By1000EightBitRgbaAndFullyOpaque) {
  const auto sample = sample_stakeholders();
  const auto png = encode_png(figure("gelap", sample).get());
  // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 for the length, 4 for the type,
  // 13 of data and 4 for the checksum.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  const auto be32 = [&](std::size_t at) {
    return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
  };
  EXPECT_EQ(be32(16), 1600);
  EXPECT_EQ(be32(20), 1000);
  EXPECT_EQ(png[24], 8);  // bits per channel
  EXPECT_EQ(png[25], 6);  // RGBA

  // Cairo asks for the PNG in pieces; this keeps the place between the calls.
  struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
  } reader{png};
  FigureImage decoded(cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        // A request past the end is answered with an error, so a truncated PNG fails the status
        // check below instead of reading outside the vector.
        if (r->at + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
        std::copy_n(r->bytes.begin() + static_cast<std::ptrdiff_t>(r->at), length, data);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader));
  ASSERT_EQ(cairo_surface_status(decoded.get()), CAIRO_STATUS_SUCCESS);
  const unsigned char* data = cairo_image_surface_get_data(decoded.get());
  const int stride = cairo_image_surface_get_stride(decoded.get());
  // The header only says that there is an alpha channel. Whether every pixel is opaque can be seen
  // only in the decoded image, where alpha is the top byte.
  int translucent = 0;
  for (int y = 0; y < 1000; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < 1600; ++x) translucent += (row[x] >> 24) != 0xff;
  }
  EXPECT_EQ(translucent, 0);
}

TEST(MatrixFigure, BackgroundTintsMidLinesAndFrameInBothThemes) {
  struct Case {
    const char* theme;
    const char *key_player, *keep_satisfied, *keep_informed, *monitor;
  };
  // The light key player tint is the first result of the mix test: #e11d48 at 18 percent over
  // white.
  const Case cases[] = {{"terang", "#fad6de", "#fdeed3", "#dce9fd", "#d4f2e8"},
                        {"gelap", "#421638", "#462d2d", "#242858", "#1c3243"}};
  for (const Case& c : cases) {
    const auto image = figure(c.theme, {});
    const Palette& colors = palette(c.theme);
    cairo_surface_t* i = image.get();
    // The first point lies in the margin outside the frame, the next four inside one quadrant
    // each. High influence is at the top and high interest on the right, so (1180, 330) is the key
    // player corner.
    EXPECT_EQ(pixel(i, 5, 995), colors.bg) << c.theme;
    EXPECT_EQ(pixel(i, 480, 330), c.keep_satisfied) << c.theme;
    EXPECT_EQ(pixel(i, 1180, 330), c.key_player) << c.theme;
    EXPECT_EQ(pixel(i, 480, 700), c.monitor) << c.theme;
    EXPECT_EQ(pixel(i, 1180, 700), c.keep_informed) << c.theme;
    EXPECT_EQ(pixel(i, 600, 510), colors.grid_line) << c.theme;
    EXPECT_EQ(pixel(i, 830, 300), colors.grid_line) << c.theme;
    EXPECT_EQ(pixel(i, 140, 300), colors.border) << c.theme;
    EXPECT_EQ(pixel(i, 1519, 700), colors.border) << c.theme;
    // The crossing of the mid lines: nothing drawn over it without stakeholders.
    EXPECT_EQ(pixel(i, 830, 510), colors.grid_line) << c.theme;
  }
}

TEST(MatrixFigure, BubbleFillAndRingOfAPlainAndASelectedStakeholder) {
  // A score of 3 already counts as high, so the stakeholder on the crossing gets the key player
  // colour. The other one has high influence and low interest, which is keep satisfied.
  const StakeholderList items{person("Tengah", 3, 3), person("Pojok", 5, 1)};
  const auto plain = figure("terang", items);
  // Centred on the crossing (830, 510) and at (333.2, 222).
  EXPECT_EQ(pixel(plain.get(), 838, 518), "#e11d48");
  // 19 pixels above the centre is still ring, and 22 pixels above is already outside the bubble.
  EXPECT_EQ(pixel(plain.get(), 830, 491), "#111827");
  EXPECT_EQ(pixel(plain.get(), 830, 488), pixel(plain.get(), 830, 470));  // outside: the mid line
  EXPECT_EQ(pixel(plain.get(), 341, 230), "#f59e0b");
  const auto selected = figure("terang", items, items[0]->id);
  // One pixel further in than the plain sample, and now in the selection colour.
  EXPECT_EQ(pixel(selected.get(), 830, 492), "#000000");
  EXPECT_EQ(pixel(selected.get(), 838, 518), "#e11d48");
  EXPECT_EQ(pixel(selected.get(), 333, 203), "#111827");  // the other keeps the thin ring
}

// How many pixels of a band differ from its first pixel.
int marks_in(cairo_surface_t* image, int x0, int y0, int x1, int y1) {
  int marks = 0;
  // The top left pixel sets the ground colour, so a band must start on a bare spot and stay within
  // one background.
  const std::string ground = pixel(image, x0, y0);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) marks += pixel(image, x, y) != ground;
  }
  return marks;
}

TEST(MatrixFigure, NamesStandUnderEveryCellWhateverTheCount) {
  StakeholderList many;
  // 31 is one more than the canvas scene still names; the figure has no such limit.
  for (int i = 0; i < 31; ++i) many.push_back(person("Orang " + std::to_string(i), 2, 2));
  // Cell (2, 2) is centred at (581.6, 654); its names start 28 pixels lower.
  EXPECT_GT(marks_in(figure("terang", many).get(), 480, 684, 680, 700), 50);
  // The same band is bare without stakeholders, so the marks counted above can only come from the
  // names.
  EXPECT_EQ(marks_in(figure("terang", {}).get(), 480, 684, 680, 700), 0);
}

TEST(MatrixFigure, MissingFontFilesDrawEveryTextInTheDefaultFontAtTheSamePlaces) {
  const StakeholderList items{person("Tengah", 3, 3)};
  const auto normal = figure("terang", items);
  const auto fallback = figure("terang", items, std::nullopt, {"/tidak/ada.ttf", "/tidak/ada-b.ttf"});
  // Only the bold file is missing here; the regular one is the normal font.
  const auto bold_missing =
      figure("terang", items, std::nullopt, {default_figure_fonts().regular, "/tidak/ada.ttf"});
  for (cairo_surface_t* image : {fallback.get(), bold_missing.get()}) {
    EXPECT_EQ(pixel(image, 838, 518), "#e11d48");
    EXPECT_EQ(pixel(image, 600, 510), palette("terang").grid_line);
    EXPECT_EQ(pixel(image, 1180, 330), "#fad6de");
    EXPECT_GT(marks_in(image, 60, 40, 460, 80), 50);  // the title is there
  }
  // A font file that is no font counts as missing too.
  const auto not_a_font = figure("terang", items, std::nullopt, {"/etc/hostname", "/etc/hostname"});
  EXPECT_EQ(pixel(not_a_font.get(), 838, 518), "#e11d48");
  // The title looks different in the default font.
  int differing = 0;
  // Without this difference the checks above would also pass if the normal figure had been drawn
  // in the default font all along.
  for (int y = 40; y < 80; ++y) {
    for (int x = 60; x < 460; ++x) differing += pixel(normal.get(), x, y) != pixel(fallback.get(), x, y);
  }
  EXPECT_GT(differing, 100);
}

}  // namespace
