/*
 * Times the matrix page in two parts: computing the scene for one very long name, which needs no
 * display, and then a live page of 10,000 stakeholders being shown, clicked, resized and hovered
 * over. The live measurements share one page and depend on their order. Showing the list creates
 * the bubbles that the click and hover points are taken from, and the resizing moves them, so the
 * hover looks up its point afresh.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench.hpp"
#include "stakeholder_map/infrastructure/repositories/json_project_repository.hpp"
#include "stakeholder_map/platform/fonts.hpp"
#include "stakeholder_map/presentation/views/matrix_view.hpp"

namespace {

using namespace stakeholder_map;
using presentation::views::BaseView;
using presentation::views::MatrixView;

constexpr int kStakeholders = 10000;
constexpr int kRepeats = 9;

presentation::views::StakeholderList many_stakeholders() {
  presentation::views::StakeholderList list;
  list.reserve(kStakeholders);
  for (int i = 0; i < kStakeholders; ++i) {
    // The ratings repeat every 25 stakeholders: number 7 gets influence 3 and interest 2, as does
    // number 32. Each pair is thus shared by 400 stakeholders.
    list.push_back(std::make_shared<domain::Stakeholder>(domain::StakeholderFields{
        .name = "Pemangku Kepentingan " + std::to_string(i),
        .role = "Kepala Bagian",
        .influence = 1 + i % 5,
        .interest = 1 + (i / 5) % 5,
    }));
  }
  return list;
}

// The scene of one stakeholder whose name is one unbroken word of 1.6
// million characters: its wrap under the bubble dominates.
double long_name_scene_ms() {
  const presentation::views::StakeholderList one{std::make_shared<domain::Stakeholder>(
      domain::StakeholderFields{.name = std::string(1'600'000, 'W'), .influence = 3, .interest = 4})};
  const auto& colors = presentation::palette_or_default("terang").colors;
  return sandikar_bench::median_ms(kRepeats, [&] {
    presentation::views::matrix_scene(1100, 700, colors, one, std::nullopt);
  });
}

// The middle of the first bubble drawn, in canvas coordinates.
std::pair<int, int> some_bubble(tk::Interp& tk, const MatrixView& page) {
  // bbox answers left, top, right, bottom, so a box of 100 200 136 236 gives the point 118, 218.
  // The page must already show at least one bubble, as begin() of an empty map cannot be
  // dereferenced.
  const auto box = tk.call(page.canvas(), "bbox", page.bubble_items().begin()->first).to_list();
  return {(box[0].to_int() + box[2].to_int()) / 2, (box[1].to_int() + box[3].to_int()) / 2};
}

const sandikar_bench::Registration registration{"matrix", [] {
  // Runs ahead of the display check, so this figure is reported on a machine without a display
  // too.
  sandikar_bench::report("matrix wrap 1.6M-character name (median)", long_name_scene_ms(), "ms");
  if (std::getenv("DISPLAY") == nullptr) {
    sandikar_bench::report("matrix: skipped, no display", 0, "");
    return;
  }
  platform::register_font_aliases();
  tk::Interp tk;
  presentation::ThemeManager theme(tk);
  theme.apply("terang");
  application::ProjectService service(std::make_shared<infrastructure::JsonProjectRepository>());
  tk.call("wm", "geometry", ".", "1100x760+0+0");
  MatrixView& page = BaseView::create<MatrixView>(".", service, theme);
  tk.call("pack", page.path(), "-fill", "both", "-expand", 1);
  // Lets Tk lay out the window first, so that the timed runs do not include its initial mapping.
  tk.update();
  const auto list = many_stakeholders();

  // Each action includes the drawing Tk does afterwards.
  sandikar_bench::report("matrix redraw 10000 stakeholders: show (median)",
                         sandikar_bench::median_ms(kRepeats, [&] {
                           page.show(list);
                           tk.update();
                         }),
                         "ms");
  // Taken after the show runs, which put the bubbles on the canvas, and before the resizing, which
  // would make the point stale.
  const auto [x, y] = some_bubble(tk, page);
  sandikar_bench::report("matrix redraw 10000 stakeholders: click (median)",
                         sandikar_bench::median_ms(kRepeats, [&] {
                           tk.call("event", "generate", page.canvas(), "<Button-1>", "-x", x, "-y", y);
                           tk.update();
                         }),
                         "ms");
  int width = 1100;
  sandikar_bench::report("matrix redraw 10000 stakeholders: resize (median)",
                         sandikar_bench::median_ms(kRepeats, [&] {
                           // The first run goes to 1000, the second back to 1100, and so on. Each
                           // run has to change the width, since asking for the current size would
                           // cause no resize to measure.
                           width = width == 1100 ? 1000 : 1100;
                           // A geometry without an offset leaves the window where it is.
                           tk.call("wm", "geometry", ".", std::to_string(width) + "x760");
                           tk.update();
                         }),
                         "ms");
  // Nine width changes starting from 1100 end at 1000, so the coordinates found for the click no
  // longer fit.
  const auto [hx, hy] = some_bubble(tk, page);
  int nudge = 0;
  sandikar_bench::report("matrix hover 10000 (median per motion event)",
                         sandikar_bench::median_ms(25, [&] {
                           // Alternates between 1 and 0, so successive motion events differ by one
                           // pixel and the pointer really moves, while staying near the middle of
                           // the bubble.
                           nudge = 1 - nudge;
                           tk.call("event", "generate", page.canvas(), "<Motion>", "-x", hx + nudge,
                                   "-y", hy, "-rootx", 300, "-rooty", 300);
                           tk.update();
                         }),
                         "ms");
}};

}  // namespace
