// The PDF report of the sample project and of a project of 1,000
// stakeholders with real-sized engagement plans, both with a matrix figure
// of the size the matrix page draws (1600 x 1000 pixels).

#include <cairo.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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

domain::Project large_project(int count) {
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
        .engagement_plan = "Rapat koordinasi bulanan dengan kepala dinas dan laporan tertulis setiap akhir "
                           "triwulan; undang ke forum pedagang pasar " + number + ".",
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

  const domain::Project large = large_project(1000);
  const application::MatrixPng large_figure = figure_png(1000);
  const auto export_large = [&] { exporter.export_to(large, folder / "large.pdf", large_figure); };
  sandikar_bench::report("report 1000 stakeholders (median)", sandikar_bench::median_ms(3, export_large), "ms");
  sandikar_bench::report("report 1000 stakeholders peak memory (added)", added_peak_mib(export_large), "MiB");
  std::filesystem::remove_all(folder);
}};

}  // namespace
