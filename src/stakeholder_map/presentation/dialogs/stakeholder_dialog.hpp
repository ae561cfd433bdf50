#pragma once

// The stakeholder form: the modal three-tab window in which a stakeholder is
// entered ("Tambah Stakeholder") or changed ("Ubah Stakeholder"), and its
// guide. The form works on a plain StakeholderInput and never touches the
// project: the caller applies the answer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stakeholder_map/application/dto.hpp"
#include "stakeholder_map/presentation/guides.hpp"
#include "stakeholder_map/presentation/theme.hpp"
#include "tk/tk.hpp"

namespace stakeholder_map::presentation::dialogs {

// The guide's tables of the five choice fields: each label as the form shows
// it and its meaning. "Belum diatur" comes last in the frequency and channel
// tables, though the comboboxes offer it first.
extern const std::vector<GuideRow> JENIS_ROWS;
extern const std::vector<GuideRow> KATEGORI_ROWS;
extern const std::vector<GuideRow> SIKAP_ROWS;
extern const std::vector<GuideRow> FREKUENSI_ROWS;
extern const std::vector<GuideRow> KANAL_ROWS;

extern const std::string STAKEHOLDER_GUIDE_INTRO;

// The guide's title for a form titled `window_title`.
std::string stakeholder_guide_title(std::string_view window_title);

// The guide's 26 blocks: what each tab holds, the meaning of every choice,
// tags and notes, communication, then the shared scale and quadrant tables.
std::vector<GuideBlock> stakeholder_guide_blocks();

class StakeholderDialog {
 public:
  // Shows the form over `parent` (the main window passes "."), filled from
  // `initial` or, without it, from a record with an empty name and every other
  // field at its default. Waits until the form's window is gone and returns a
  // new record after "Simpan", none after "Batal", Escape or the window's
  // close button.
  static std::optional<application::StakeholderInput> open(
      std::string_view parent, const ThemeManager& theme,
      const std::optional<application::StakeholderInput>& initial = std::nullopt,
      std::string_view window_title = "Tambah Stakeholder");

  ~StakeholderDialog();
  StakeholderDialog(const StakeholderDialog&) = delete;
  StakeholderDialog& operator=(const StakeholderDialog&) = delete;

 private:
  // Where a field's cell stands in its tab, and whether it is a spin box
  // from low to high instead of an entry.
  struct Cell {
    int column = 0;
    int columnspan = 1;
    std::optional<std::pair<int, int>> spinbox{};
  };

  StakeholderDialog(std::string_view parent, const ThemeManager& theme,
                    const application::StakeholderInput& initial, std::string_view window_title);
  void show(std::string_view parent, const application::StakeholderInput& initial);
  void build();
  std::string tab(std::string_view title);
  void build_profile(const std::string& tab);
  void build_assessment(const std::string& tab);
  void build_engagement(const std::string& tab);
  std::string text_area(const std::string& parent, int row, int height);
  void section_label(const std::string& parent, int row, std::string_view text);
  std::string field(const std::string& parent, int row, std::string_view label,
                    const tk::Variable& variable, const Cell& cell);
  void combo(const std::string& parent, int row, std::string_view label,
             const tk::Variable& variable, const std::vector<std::string>& values, int column);
  std::string cell_frame(const std::string& parent, int row, std::string_view label, int column,
                         int columnspan);
  void populate(const application::StakeholderInput& data);
  application::StakeholderInput collect();
  void show_guide();
  void restore_grab(const std::string& destroyed, const std::string& guide);
  void on_submit();
  void on_cancel();

  tk::Interp& tk_;
  const ThemeManager& theme_;
  std::string path_;
  std::optional<application::StakeholderInput> result_;
  std::string notebook_;
  std::string name_entry_;
  std::string notes_text_;
  std::string engagement_text_;
  tk::Variable name_var_{tk_}, org_var_{tk_}, role_var_{tk_}, type_var_{tk_},
      category_var_{tk_}, influence_var_{tk_, 3}, interest_var_{tk_, 3}, attitude_var_{tk_},
      tags_var_{tk_}, email_var_{tk_}, phone_var_{tk_}, freq_var_{tk_}, channel_var_{tk_},
      owner_var_{tk_};
  std::string focus_before_guide_;
  std::vector<tk::Handle> handles_;
};

}  // namespace stakeholder_map::presentation::dialogs
