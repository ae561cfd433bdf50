/*
 * Reads texts out of laid-out pages, draws plain PNG images in memory with cairo, and runs
 * command-line tools through GLib to capture what they print. The page functions go through
 * items_of, so their results follow the drawing order.
 */
#include "support/report_pages.hpp"

#include <cairo.h>
#include <glib.h>
#include <gtest/gtest.h>

namespace sandikar_test {
namespace {

// cairo calls this repeatedly with successive pieces of the PNG; closure is the vector that
// collects them.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string repeated(const std::string& text, int count) {
  std::string joined;
  for (int i = 0; i < count; ++i) joined += text;
  return joined;
}

std::vector<std::string> page_lines(const layout::Page& page) {
  std::vector<std::string> lines;
  for (const layout::TextItem* item : items_of<layout::TextItem>(page)) lines.push_back(item->text());
  return lines;
}

// Returns the first match in drawing order. The pointer leads into the page itself, so it is valid
// only as long as the page is left unchanged.
const layout::TextItem* find_text(const layout::Page& page, const std::string& text) {
  for (const layout::TextItem* item : items_of<layout::TextItem>(page)) {
    if (item->text() == text) return item;
  }
  return nullptr;
}

std::vector<std::uint8_t> flat_png(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.8, 0.6, 0.9);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<std::uint8_t> png;
  cairo_surface_write_to_png_stream(surface, append_bytes, &png);
  cairo_surface_destroy(surface);
  return png;
}

// Needs at least one argument, the program, which may be a bare name looked up on PATH.
std::string run_tool(const std::vector<std::string>& arguments) {
  std::vector<gchar*> argv;
  // argv borrows the characters of `arguments`, and the null pushed after the loop marks its end.
  for (const std::string& argument : arguments) argv.push_back(const_cast<gchar*>(argument.c_str()));
  argv.push_back(nullptr);
  gchar* output = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const gboolean ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &output,
                                    nullptr, &status, &error);
  if (!ran) {
    ADD_FAILURE() << "cannot run " << arguments.front() << ": " << error->message;
    g_error_free(error);
    return {};
  }
  std::string text = output == nullptr ? "" : output;
  g_free(output);
  // This expectation does not stop the function, so whatever a failing tool printed is still
  // returned.
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << arguments.front() << " failed";
  return text;
}

}  // namespace sandikar_test
