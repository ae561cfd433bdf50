/*
 * Writes a display list as PDF bytes. Cairo hands its output piecewise to append_to_string, which
 * collects it in a string, while one PageDrawer, visited with each display item, issues the
 * drawing calls page by page. A Cairo object keeps its first error and ignores later drawing, so
 * single calls go unchecked and the status is tested once per page and again after the surface is
 * finished.
 */
#include "stakeholder_map/infrastructure/report_layout/pdf_renderer.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>

#include "stakeholder_map/infrastructure/report_layout/pango_font.hpp"

namespace stakeholder_map::infrastructure::report_layout {
namespace {

template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* object) const { Free(object); }
};
using Surface = std::unique_ptr<cairo_surface_t, Freer<cairo_surface_t, cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Freer<cairo_t, cairo_destroy>>;

struct GObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
using PangoContextPtr = std::unique_ptr<PangoContext, GObjectUnref>;
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

void check(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string(what) + ": " + cairo_status_to_string(status));
  }
}

// Called from Cairo's C code, which no exception may cross: a failed append becomes a write error
// and reaches the caller through the status checks in render_pdf.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  try {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

struct ByteReader {
  std::span<const std::uint8_t> rest;
};

cairo_status_t read_from_bytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<ByteReader*>(closure);
  // A read must deliver exactly `length` bytes, so with 10 left and 16 asked for it fails and
  // consumes nothing.
  if (reader->rest.size() < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->rest.data(), length);
  reader->rest = reader->rest.subspan(length);
  return CAIRO_STATUS_SUCCESS;
}

Surface decode_png(const std::vector<std::uint8_t>& png) {
  ByteReader reader{png};
  // On failure Cairo returns a surface in an error state, not null, so its status can be asked
  // directly.
  Surface image(cairo_image_surface_create_from_png_stream(read_from_bytes, &reader));
  check(cairo_surface_status(image.get()), "cannot read the image");
  return image;
}

void set_color(cairo_t* cr, Color color) {
  cairo_set_source_rgb(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0);
}

class PageDrawer {
 public:
  // The layout is made only after the context is prepared, and is then reused for every text item.
  explicit PageDrawer(cairo_t* cr) : cr_(cr), context_(pango_cairo_create_context(cr)) {
    prepare_report_context(context_.get());
    layout_.reset(pango_layout_new(context_.get()));
  }

  void operator()(const TextItem& text) {
    set_report_line(layout_.get(), text.runs, text.size);
    // Pango places a layout by its top edge, but the item gives the baseline. With an ascent of 9
    // and a baseline at 100, the top goes to 91.
    const double ascent = static_cast<double>(pango_layout_get_baseline(layout_.get())) / PANGO_SCALE;
    set_color(cr_, text.color);
    cairo_move_to(cr_, text.x, text.baseline - ascent);
    pango_cairo_show_layout(cr_, layout_.get());
  }

  void operator()(const RectItem& rect) {
    set_color(cr_, rect.fill);
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr_);
  }

  void operator()(const LineItem& line) {
    set_color(cr_, line.color);
    cairo_set_line_width(cr_, line.line_width);
    cairo_move_to(cr_, line.x1, line.y1);
    cairo_line_to(cr_, line.x2, line.y2);
    cairo_stroke(cr_);
  }

  void operator()(const ImageItem& item) {
    // Keyed by the address of the PNG bytes, so items sharing them decode once.
    auto [entry, added] = images_.try_emplace(item.png.get());
    if (added) entry->second = decode_png(*item.png);
    cairo_surface_t* image = entry->second.get();
    cairo_save(cr_);
    cairo_translate(cr_, item.x, item.y);
    // Maps pixels to points: 200 pixels drawn 100 points wide scale by 0.5. Translating first
    // keeps x and y in points, and the restore undoes both for the next item.
    cairo_scale(cr_, item.width / cairo_image_surface_get_width(image),
                item.height / cairo_image_surface_get_height(image));
    cairo_set_source_surface(cr_, image, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
  }

 private:
  cairo_t* cr_;
  PangoContextPtr context_;
  LayoutPtr layout_;
  std::map<const void*, Surface> images_;
};

}  // namespace

std::string render_pdf(const DisplayList& list, const PdfMetadata& metadata) {
  // Declared before the surface so that it outlives it: Cairo may still write here while the
  // surface is destroyed.
  std::string pdf;
  Surface surface(cairo_pdf_surface_create_for_stream(append_to_string, &pdf, list.page_width, list.page_height));
  check(cairo_surface_status(surface.get()), "cannot start the PDF");
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, metadata.title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR, metadata.author.c_str());
  {
    Context cr(cairo_create(surface.get()));
    PageDrawer draw(cr.get());
    for (const Page& page : list.pages) {
      // The drawer is visited by reference, so its decoded images carry over to later pages.
      for (const DisplayItem& item : page.items) std::visit(draw, item);
      cairo_show_page(cr.get());
      check(cairo_status(cr.get()), "cannot draw the PDF page");
    }
  }
  // Finishing writes out the end of the document, so `pdf` is complete only after this call.
  cairo_surface_finish(surface.get());
  check(cairo_surface_status(surface.get()), "cannot write the PDF");
  return pdf;
}

}  // namespace stakeholder_map::infrastructure::report_layout
