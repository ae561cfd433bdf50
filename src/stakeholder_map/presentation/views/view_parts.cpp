#include "stakeholder_map/presentation/views/view_parts.hpp"

#include <algorithm>

#include "stakeholder_map/presentation/widgets.hpp"

namespace stakeholder_map::presentation::views {

namespace {

// The least space between the title and the header's buttons.
constexpr int TITLE_GAP = 12;

}  // namespace

PageHeader build_page_header(tk::Interp& tk, std::string_view page, std::string_view title,
                             std::string_view subtitle) {
  PageHeader header;
  header.frame = tk.child_path(page, "header");
  header.actions = header.frame + ".actions";
  header.subtitle = header.frame + ".subtitle";
  const std::string title_label = header.frame + ".title";
  tk.call("ttk::frame", header.frame, "-style", "TFrame");
  tk.call("grid", "columnconfigure", header.frame, 0, "-weight", 1);
  tk.call("ttk::label", title_label, "-text", title, "-style", "Title.TLabel");
  tk.call("grid", title_label, "-row", 0, "-column", 0, "-sticky", "w");
  tk.call("ttk::frame", header.actions, "-style", "TFrame");
  tk.call("grid", header.actions, "-row", 0, "-column", 1, "-sticky", "e");
  tk.call("ttk::label", header.subtitle, "-text", subtitle, "-style", "Subtitle.TLabel");
  tk.call("grid", header.subtitle, "-row", 1, "-column", 0, "-columnspan", 2, "-sticky", "w",
          "-pady", tk::list(2, 0));
  header.rewrap = tk.bind(
      header.frame, "<Configure>", {"%w"},
      [&tk, subtitle = header.subtitle, actions = header.actions, title_label,
       title = std::string(title)](const tk::Args& args) {
        const int width = std::stoi(args.at(0));
        tk.call(subtitle, "configure", "-wraplength", std::max(SUBTITLE_MIN_WRAP, width));
        const int room = width - tk.call("winfo", "reqwidth", actions).to_int() - TITLE_GAP;
        tk.call(title_label, "configure", "-text", fit_width(title, room, text_width_in(tk, title_label)));
      });
  return header;
}

std::vector<GuideBlock> scale_and_quadrant_blocks() {
  return {
      heading_block("Skala pengaruh & kepentingan"),
      paragraph_block("Pengaruh (influence) dan kepentingan (interest) dinilai pada skala 1\u20135. "
                      "Nilai 3 ke atas dianggap tinggi dan menentukan penempatan kuadran."),
      SKALA_BLOCK,
      heading_block("Kuadran Power/Interest"),
      KUADRAN_BLOCK,
  };
}

}  // namespace stakeholder_map::presentation::views
