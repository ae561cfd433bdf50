#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>
#include <memory>
#include <optional>
#include <string>

#include "bench.hpp"
#include "stakeholder_map/application/services/project_service.hpp"
#include "stakeholder_map/platform/fonts.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "stakeholder_map/presentation/views/dashboard_view.hpp"
#include "stakeholder_map/presentation/views/detail_panel.hpp"
#include "stakeholder_map/presentation/views/list_view.hpp"
#include "tk/tk.hpp"

// The pages with a large project, timed from the call to the pixels on the
// screen (the event loop runs until idle). Tk needs a display: run under
// scripts/with-xvfb.

namespace {

using namespace stakeholder_map;
namespace views = presentation::views;

constexpr int kStakeholders = 10000;
constexpr int kRepeats = 7;

// A repository that never reads or writes: the benchmarks only build the
// project in memory.
class NoFiles final : public application::ProjectRepository {
 public:
  domain::Project load(const std::filesystem::path&) override { throw std::runtime_error("no"); }
  std::filesystem::path save(const domain::Project&, const std::filesystem::path& t) override {
    return t;
  }
};

// A project of kStakeholders with every field the table and the card show,
// spread over every quadrant, category, attitude and a few tags.
void fill(application::ProjectService& service) {
  service.new_project("Besar");
  for (int i = 0; i < kStakeholders; ++i) {
    const std::string number = std::to_string(i);
    service.add_stakeholder({
        .name = (i % 2 ? "pemangku " : "Pemangku ") + number,
        .stakeholder_type = static_cast<domain::StakeholderType>(i % 3),
        .category = static_cast<domain::StakeholderCategory>(i % 2),
        .attitude = static_cast<domain::Attitude>(i % 4),
        .organization = "Organisasi " + std::to_string(i % 97),
        .role = "Peran " + std::to_string(i % 13),
        .influence = 1 + i % 5,
        .interest = 1 + (i / 5) % 5,
        .email = "orang" + number + "@contoh.id",
        .notes = "Catatan singkat nomor " + number,
        .tags = {"tag" + std::to_string(i % 40), "umum"},
        .engagement_plan = "Rapat koordinasi bulanan",
        .comm_frequency = static_cast<domain::CommFrequency>(i % 6),
        .comm_channel = static_cast<domain::CommChannel>(i % 6),
        .engagement_owner = "Sari",
    });
  }
}

// A Tk interpreter with the program's fonts and the light theme, or none
// (with a note) when there is no display.
std::unique_ptr<tk::Interp> start_tk() {
  platform::register_font_aliases();
  try {
    auto tk = std::make_unique<tk::Interp>();
    tk->call("wm", "geometry", ".", "1320x800");
    return tk;
  } catch (const tk::Error& error) {
    std::printf("skipped: no display (%s); run under scripts/with-xvfb\n", error.what());
    return nullptr;
  }
}

// Median time of `change`, each run followed by the event loop until idle
// (layout and drawing), after `prepare`, which is not timed.
double timed(tk::Interp& tk, const std::function<void()>& prepare,
             const std::function<void()>& change) {
  std::vector<double> times;
  for (int i = 0; i < kRepeats; ++i) {
    prepare();
    tk.update();
    const auto start = std::chrono::steady_clock::now();
    change();
    tk.update();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    times.push_back(elapsed.count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The large project and a display in the light theme; `tk` is none
// without a display.
struct Stage {
  application::ProjectService service{std::make_shared<NoFiles>()};
  std::unique_ptr<tk::Interp> tk = start_tk();
  std::optional<presentation::ThemeManager> theme;

  Stage() {
    if (!tk) return;
    theme.emplace(*tk);
    theme->apply("terang");
    fill(service);
  }
};

const sandikar_bench::Registration list_bench{"list", [] {
  Stage stage;
  if (!stage.tk) return;
  auto& [service, tk, theme] = stage;
  auto& page = views::BaseView::create<views::StakeholderListView>(".", service, *theme);
  tk->call("pack", page.path(), "-fill", "both", "-expand", 1);
  const auto all = service.get_stakeholders();
  const auto found = service.search("pemangku 1");  // about a tenth, as typed
  const std::string heading = tk->call(page.tree(), "heading", "name", "-command").str();
  const std::string filter = page.path() + ".filters.quadrant";
  const auto choose = [&](int index) {
    tk->call(filter, "current", index);
    tk->call("event", "generate", filter, "<<ComboboxSelected>>");
  };
  page.show(all);
  sandikar_bench::report("list render 10000 stakeholders (show)",
                         timed(*tk, [] {}, [&] { page.show(all); }), "ms");
  sandikar_bench::report("list render 10000 stakeholders (search result)",
                         timed(*tk, [&] { page.show(all); }, [&] { page.show(found); }), "ms");
  page.show(all);
  sandikar_bench::report("list render 10000 stakeholders (sort)",
                         timed(*tk, [] {}, [&] { tk->call(heading); }), "ms");
  sandikar_bench::report("list render 10000 stakeholders (filter change)",
                         timed(*tk, [&] { choose(0); }, [&] { choose(1); }), "ms");
  sandikar_bench::report("list render 10000 stakeholders (filter back to all)",
                         timed(*tk, [&] { choose(1); }, [&] { choose(0); }), "ms");
}};

const sandikar_bench::Registration dashboard_bench{"dashboard", [] {
  Stage stage;
  if (!stage.tk) return;
  auto& [service, tk, theme] = stage;
  auto& page = views::BaseView::create<views::DashboardView>(".", service, *theme);
  tk->call("pack", page.path(), "-side", "left", "-fill", "both", "-expand", 1);
  tk->call("frame", ".wrap", "-width", 360);
  tk->call("pack", "propagate", ".wrap", 0);
  tk->call("pack", ".wrap", "-side", "right", "-fill", "y");
  auto& panel = views::DetailPanel::create(".wrap", *theme, [] {}, [] {}, [] {});
  tk->call("pack", panel.path(), "-fill", "both", "-expand", 1);
  const auto all = service.get_stakeholders();
  sandikar_bench::report("dashboard show 10000 stakeholders",
                         timed(*tk, [] {}, [&] { page.show(all); }), "ms");
  int next = 0;
  sandikar_bench::report("detail panel show",
                         timed(*tk, [] {}, [&] { panel.show(all[static_cast<std::size_t>(next++ % 4)]); }),
                         "ms");
  sandikar_bench::report("detail panel show none",
                         timed(*tk, [&] { panel.show(all[0]); }, [&] { panel.show(nullptr); }), "ms");
  std::string minutes;
  for (int i = 0; i < 3000; ++i) minutes += "Notulen rapat koordinasi, butir " + std::to_string(i) + "\n";
  const auto noted = std::make_shared<domain::Stakeholder>(
      domain::StakeholderFields{.name = "Notulen", .notes = minutes});
  sandikar_bench::report("detail panel show a 3000-line note",
                         timed(*tk, [&] { panel.show(nullptr); }, [&] { panel.show(noted); }), "ms");
  // What a scroll over the note costs where the server keeps nothing
  // hidden: the label draws its whole text again.
  const std::string notes = panel.path() + ".canvas.body.info.notes";
  sandikar_bench::report("detail panel redraw a 3000-line note",
                         timed(*tk, [] {}, [&] { tk->call(notes, "configure", "-foreground", "#111111"); }),
                         "ms");
}};

}  // namespace
