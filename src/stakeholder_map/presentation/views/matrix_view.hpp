#pragma once

// The power/interest matrix page: the stakeholders as bubbles on a grid of
// four tinted quadrants (interest across, influence upwards), a hover card
// for the stakeholder under the pointer, click selection, and the "PNG"
// export of the off-screen figure.

#include <array>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "stakeholder_map/application/ports.hpp"
#include "stakeholder_map/presentation/views/base_view.hpp"
#include "stakeholder_map/presentation/views/matrix_figure.hpp"
#include "stakeholder_map/presentation/views/matrix_scene.hpp"
#include "stakeholder_map/presentation/views/view_parts.hpp"

namespace stakeholder_map::presentation::views {

// The raster image library cannot be loaded. Cairo is always linked here,
// so only a test stands in a renderer that throws this.
class RasterLibraryMissing : public std::runtime_error {
 public:
  RasterLibraryMissing() : std::runtime_error("raster image library missing") {}
};

// What the native save dialog is asked.
struct SaveDialogOptions {
  std::string title;
  std::string default_extension;
  std::string initial_file;
  std::string type_label;
  std::string type_pattern;
  bool operator==(const SaveDialogOptions&) const = default;
};

// The native save dialog: the chosen path, or an empty one when cancelled.
std::filesystem::path ask_save_path(tk::Interp& tk, const SaveDialogOptions& options);

class MatrixView : public BaseView {
 public:
  using BaseView::BaseView;

  std::string_view view_key() const override { return "matrix"; }
  std::string_view title() const override { return "Matriks Power/Interest"; }
  std::string_view guide_intro() const override;

  void build() override;
  std::vector<GuideBlock> guide_blocks() const override;
  // Redraws at once, whatever the canvas size was.
  void render() override;
  // The hover card goes with the page.
  void hidden() override { _hide_tooltip(); }
  // The shown stakeholder carrying the selected id, or nullptr.
  StakeholderPtr selected_stakeholder() const override;
  // Makes `stakeholder_id` the selection (none clears it) and redraws;
  // reports nothing through on_select.
  void select(std::optional<std::string> stakeholder_id);

  // The PNG of the off-screen figure of the list last shown and the current
  // selection, in the active theme; none when the raster image library is
  // missing. Other failures are thrown.
  application::MatrixPng render_matrix_png_bytes(int width = FIGURE_WIDTH,
                                                 int height = FIGURE_HEIGHT) const;

  // What the export reaches outside the page; tests replace them.
  struct ExportHooks {
    std::function<FigureImage(const FigureInput&)> render;
    std::function<std::filesystem::path(const SaveDialogOptions&)> ask_save_path;
  };
  void set_export_hooks(ExportHooks hooks) { export_ = std::move(hooks); }

  // Runs the PNG export, which waits in its save dialog and boxes, so that
  // the main window counts it among its open modals; it runs directly while
  // unset.
  std::function<void(const std::function<void()>& export_step)> run_modal;

  // For tests and the screenshots: the canvas, the hover card window while
  // it is shown, and the canvas items that stand for stakeholders.
  const std::string& canvas() const { return canvas_; }
  const std::optional<std::string>& tooltip() const { return _tooltip; }
  using HitMap = std::unordered_map<long long, std::string>;
  const HitMap& bubble_items() const { return _bubble_items; }
  const HitMap& name_items() const { return _name_items; }

 private:
  void build_header();
  void build_legend(const std::string& header);
  void _on_configure(int width, int height);
  // The full redraw: empties the canvas and the hit maps, then draws the
  // scene for the canvas's current size (nothing below 2 x 2 pixels).
  void _draw();
  long long draw_item(const CanvasItem& item);
  // The stakeholder under the canvas point, name texts before bubbles,
  // topmost first.
  StakeholderPtr hit_test(int x, int y) const;
  StakeholderPtr first_shown(const std::string& id) const;
  void _on_motion(int x, int y, int x_root, int y_root);
  void _on_click(int x, int y);
  // The hover card goes when nothing keeps the pointer over the canvas in
  // view: the pointer leaves it, the window is unmapped or loses the focus.
  void bind_card_endings();
  void build_card();
  // Shows `text` in a label of the card, shortened with "…" where the label
  // would ask for more than `room` pixels.
  void set_card_text(const std::string& label, std::string_view text, int room);
  // Fills the card for `stakeholder`, places it by the pointer and shows it.
  void _show_tooltip(int x_root, int y_root, const domain::Stakeholder& stakeholder);
  static std::string _metric_chip(tk::Interp& tk, const std::string& parent,
                                  std::string_view label, int value, std::string_view color);
  void _hide_tooltip();
  FigureImage _render_to_image(int width, int height) const;
  // The "PNG" button: saves the figure as PNG, or the canvas as PostScript
  // without the raster image library; every failure shows an error box.
  void _download_png();
  void save_png(const FigureImage& image);
  void save_postscript();
  // Asks for a path and writes what `content` gives to it, then reports.
  void save_as(const SaveDialogOptions& options, const std::function<std::string()>& content);

  std::optional<std::string> _selected_id;
  HitMap _bubble_items;  // a bubble's oval -> its stakeholder's id
  HitMap _name_items;    // a cell's names -> the id of its first member
  std::optional<std::pair<int, int>> _last_size;
  IconButton* _download_btn = nullptr;
  std::string canvas_;
  std::optional<std::string> _tooltip;  // the card window while it is shown
  std::string card_;                    // the card window, once built
  std::array<std::string, 2> card_chips_;

  PageHeader header_;
  std::vector<tk::Handle> bindings_;
  ExportHooks export_{
      .render = [](const FigureInput& input) { return render_matrix_figure(input); },
      .ask_save_path = [this](const SaveDialogOptions& o) { return ask_save_path(tk_, o); },
  };
};

}  // namespace stakeholder_map::presentation::views
