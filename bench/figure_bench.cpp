/*
 * Times drawing the matrix figure together with its PNG encoding, once for the small sample
 * project and once for 10,000 generated stakeholders. Both lists pass through the same timing
 * function, which creates no Tk interpreter.
 */
#include <memory>
#include <string>

#include "bench.hpp"
#include "stakeholder_map/application/sample_data.hpp"
#include "stakeholder_map/infrastructure/repositories/json_project_repository.hpp"
#include "stakeholder_map/presentation/views/matrix_figure.hpp"

namespace {

using namespace stakeholder_map;
using presentation::views::encode_png;
using presentation::views::render_matrix_figure;
using presentation::views::StakeholderList;

constexpr int kRepeats = 9;

StakeholderList sample() {
  // The returned list holds shared pointers, so the stakeholders outlive this local service.
  application::ProjectService service(std::make_shared<infrastructure::JsonProjectRepository>());
  application::create_sample_project(service);
  return service.get_stakeholders();
}

StakeholderList many(int count) {
  StakeholderList list;
  for (int i = 0; i < count; ++i) {
    // Influence and interest run through 25 pairs, so 10,000 stakeholders put 400 on each pair.
    list.push_back(std::make_shared<domain::Stakeholder>(domain::StakeholderFields{
        .name = "Pemangku Kepentingan " + std::to_string(i),
        .influence = 1 + i % 5,
        .interest = 1 + (i / 5) % 5,
    }));
  }
  return list;
}

// Drawing and PNG encoding, as the button and the report do both.
double figure_ms(const StakeholderList& items) {
  const auto& colors = presentation::palette_or_default("terang").colors;
  // The first stakeholder is drawn as selected, so `items` must not be empty.
  const std::optional<std::string> selected = items.front()->id;
  return sandikar_bench::median_ms(kRepeats, [&] {
    // The rendered figure is a temporary that lives to the end of this statement, which keeps the
    // pointer from get() valid during encoding.
    encode_png(render_matrix_figure({.colors = colors, .items = items, .selected_id = selected}).get());
  });
}

const sandikar_bench::Registration registration{"figure", [] {
  sandikar_bench::report("figure sample project (median)", figure_ms(sample()), "ms");
  sandikar_bench::report("figure 10000 stakeholders (median)", figure_ms(many(10000)), "ms");
}};

}  // namespace
