// The PDF report of the sample project and of a project of 1,000
// stakeholders with real-sized engagement plans, both with a matrix figure
// of the size the matrix page draws (1600 x 1000 pixels). Beside the plans
// in Indonesian, the same shapes in Chinese, which a fallback font sets, and
// a single plan of 100,000 characters in either script.

#include <cairo.h>
#include <glib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench.hpp"
#include "stakeholder_map/application/sample_data.hpp"
#include "stakeholder_map/infrastructure/exporters/pdf_report_exporter.hpp"
#include "stakeholder_map/infrastructure/repositories/json_project_repository.hpp"

namespace {

using namespace stakeholder_map;

cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::vector<std::uint8_t>*>(closure)->insert(static_cast<std::vector<std::uint8_t>*>(closure)->end(),
                                                          data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A stand-in for the matrix figure: four tinted quadrants and a bubble per
// stakeholder, about as hard to compress as the real one.
std::vector<std::uint8_t> figure_png(int bubbles) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1600, 1000);
  cairo_t* cr = cairo_create(surface);
  const double tints[4][3] = {{0.99, 0.9, 0.92}, {1, 0.95, 0.85}, {0.9, 0.94, 1}, {0.88, 0.97, 0.93}};
  for (int q = 0; q < 4; ++q) {
    cairo_set_source_rgb(cr, tints[q][0], tints[q][1], tints[q][2]);
    cairo_rectangle(cr, 100 + (q % 2) * 700, 50 + (q / 2) * 450, 700, 450);
    cairo_fill(cr);
  }
  for (int i = 0; i < bubbles; ++i) {
    cairo_set_source_rgba(cr, 0.5, 0.1, 0.55, 0.8);
    cairo_arc(cr, 120 + (i * 137) % 1360, 70 + (i * 89) % 860, 18, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  std::vector<std::uint8_t> png;
  cairo_surface_write_to_png_stream(surface, append_png, &png);
  cairo_surface_destroy(surface);
  return png;
}

// The start of a plan, 120 characters in either script: monthly meetings,
// quarterly reports and an invitation to the market traders' forum number...
constexpr std::string_view kLatinPlan =
    "Rapat koordinasi bulanan dengan kepala dinas dan laporan tertulis setiap akhir triwulan; undang ke forum pedagang "
    "pasar ";
constexpr std::string_view kChinesePlan =
    "\u6BCF\u6708\u4E0E\u53BF\u8D38\u6613\u5C40\u5C40\u957F\u53EC\u5F00\u534F\u8C03\u4F1A\u8BAE\uFF0C"
    "\u6BCF\u5B63\u5EA6\u672B\u63D0\u4EA4\u4E66\u9762\u62A5\u544A\u5E76\u6284\u9001\u5404\u76F8\u5173"
    "\u90E8\u95E8\uFF1B\u9080\u8BF7\u5176\u53C2\u52A0\u5E02\u573A\u5546\u8D29\u8BBA\u575B\uFF0C\u4F1A"
    "\u540E\u6574\u7406\u5404\u65B9\u610F\u89C1\uFF0C\u5411\u5168\u4F53\u6210\u5458\u901A\u62A5\u7ED3"
    "\u679C\u5E76\u8DDF\u8FDB\u843D\u5B9E\u60C5\u51B5\uFF0C\u540C\u65F6\u6BCF\u534A\u5E74\u8D70\u8BBF"
    "\u4E00\u6B21\u91CD\u70B9\u5546\u6237\uFF0C\u542C\u53D6\u5173\u4E8E\u5E02\u573A\u7BA1\u7406\u4E0E"
    "\u536B\u751F\u6761\u4EF6\u7684\u5EFA\u8BAE\uFF0C\u6C47\u603B\u540E\u63D0\u4EA4\u53BF\u653F\u5E9C"
    "\u53C2\u8003\uFF1B\u8BBA\u575B\u7F16\u53F7\u4E3A";

// `plan` repeated to exactly `characters` characters.
std::string repeated_to(std::string_view plan, long characters) {
  std::string text;
  for (const char* at = plan.data(); characters > 0; --characters) {
    const char* next = g_utf8_next_char(at);
    text.append(at, next);
    at = next == plan.data() + plan.size() ? plan.data() : next;
  }
  return text;
}

// `count` stakeholders, each with the plan `plan_of` gives for its number.
domain::Project large_project(int count, const std::function<std::string(const std::string&)>& plan_of) {
  domain::Project project({.name = "Pemetaan Pemangku Kepentingan Kota",
                           .description = "Proyek uji kinerja dengan seribu stakeholder."});
  for (int i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    project.stakeholders.push_back(std::make_shared<domain::Stakeholder>(domain::StakeholderFields{
        .name = "Stakeholder Caf\xc3\xa9 " + number,
        .attitude = static_cast<domain::Attitude>(i % 4),
        .organization = "Dinas Perdagangan Kabupaten " + number,
        .influence = 1 + i % 5,
        .interest = 1 + (i / 5) % 5,
        .engagement_plan = plan_of(number),
        .comm_frequency = static_cast<domain::CommFrequency>(i % 6),
        .comm_channel = static_cast<domain::CommChannel>(i % 6),
        .engagement_owner = "Sari Wulandari",
    }));
  }
  return project;
}

// The memory one report needs beyond what the process held before, measured
// in a child process so that the other benchmarks' peaks do not count.
double added_peak_mib(const std::function<void()>& work) {
  int channel[2];
  if (::pipe(channel) != 0) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    const double before = static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    work();
    const double added = sandikar_bench::peak_memory_mib() - before;
    [[maybe_unused]] const auto written = ::write(channel[1], &added, sizeof added);
    ::_exit(0);
  }
  double added = -1;
  [[maybe_unused]] const auto read = ::read(channel[0], &added, sizeof added);
  ::waitpid(child, nullptr, 0);
  ::close(channel[0]);
  ::close(channel[1]);
  return added;
}

const sandikar_bench::Registration registration{"report", [] {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sandikar_report_bench_" + std::to_string(::getpid()));
  application::ProjectService service(std::make_shared<infrastructure::JsonProjectRepository>());
  const auto sample = application::create_sample_project(service);
  const application::MatrixPng sample_figure = figure_png(10);
  infrastructure::PdfReportExporter exporter;
  sandikar_bench::report("report sample project (median)", sandikar_bench::median_ms(10, [&] {
                           exporter.export_to(*sample, folder / "sample.pdf", sample_figure);
                         }),
                         "ms");

  const domain::Project large =
      large_project(1000, [](const std::string& number) { return std::string(kLatinPlan) + number + "."; });
  const application::MatrixPng large_figure = figure_png(1000);
  const auto export_large = [&] { exporter.export_to(large, folder / "large.pdf", large_figure); };
  sandikar_bench::report("report 1000 stakeholders (median)", sandikar_bench::median_ms(3, export_large), "ms");
  sandikar_bench::report("report 1000 stakeholders peak memory (added)", added_peak_mib(export_large), "MiB");

  const auto report_median = [&](const std::string& what, const domain::Project& project,
                                 const application::MatrixPng& figure) {
    sandikar_bench::report(what + " (median)", sandikar_bench::median_ms(3, [&] {
                             exporter.export_to(project, folder / "shape.pdf", figure);
                           }),
                           "ms");
  };
  const auto chinese_plan = [](const std::string& number) { return std::string(kChinesePlan) + number + "\u3002"; };
  report_median("report 1000 stakeholders, Chinese", large_project(1000, chinese_plan), large_figure);
  const application::MatrixPng single_figure = figure_png(1);
  for (const auto& [script, plan] : {std::pair{"Indonesian", kLatinPlan}, std::pair{"Chinese", kChinesePlan}}) {
    report_median(std::string("report 100k-character plan, ") + script,
                  large_project(1, [plan](const std::string&) { return repeated_to(plan, 100000); }), single_figure);
  }
  std::filesystem::remove_all(folder);
}};

}  // namespace
