// The stakeholder form (each of its tabs, filled) and the new-project dialog
// over a main-window-sized root, in both themes, with the layout rules the
// eye checks there. With SANDIKAR_SHOTS naming a folder it saves a
// screenshot of each state (form-<theme>-<tab>.png, form-<theme>-combobox.png,
// form-<theme>-guide.png, newproject-<theme>.png):
//
//   SANDIKAR_SHOTS=/tmp scripts/with-xvfb build/test/tests/sandikar_gui_tests
//       --gtest_filter='FormsShowcase.*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "stakeholder_map/presentation/dialogs.hpp"
#include "support/modal_test.hpp"

namespace {

using namespace stakeholder_map;
using namespace stakeholder_map::presentation;
using namespace stakeholder_map::presentation::dialogs;

class FormsShowcase : public sandikar_test::ModalTest {
 protected:
  void SetUp() override {
    sandikar_test::ModalTest::SetUp();
    tk().call("wm", "geometry", ".", "1320x800+0+0");
  }

  void shoot(const std::string& name) {
    if (const char* folder = std::getenv("SANDIKAR_SHOTS")) {
      pump_for(300);
      screenshot(std::string(folder) + "/" + name + ".png");
    }
  }
  int geometry(const std::string& widget, const char* what) {
    return tk().call("winfo", what, widget).to_int();
  }
  // The widgets of class `widget_class` inside `window`, in creation order.
  std::vector<std::string> of_class(const std::string& window, const char* widget_class) {
    std::vector<std::string> found;
    for (const auto& widget : descendants(window)) {
      if (tk().call("winfo", "class", widget).str() == widget_class) found.push_back(widget);
    }
    return found;
  }

  ThemeManager theme_{tk()};
};

const application::StakeholderInput FILLED{
    .name = "Ibu Siti Rahmawati",
    .stakeholder_type = domain::StakeholderType::ORGANIZATION,
    .category = domain::StakeholderCategory::EXTERNAL,
    .attitude = domain::Attitude::SUPPORTER,
    .organization = "Dinas Pekerjaan Umum",
    .role = "Kepala Bidang Jalan",
    .influence = 5,
    .interest = 4,
    .email = "siti@dinaspu.go.id",
    .phone = "0812 3456 7890",
    .notes = "Mendukung sejak rapat awal; minta laporan kemajuan tertulis tiap bulan. 😀",
    .tags = {"pemerintah", "pendanaan"},
    .engagement_plan = "Konsultasi teknis di awal tiap tahap dan kunjungan lapangan bersama.",
    .comm_frequency = domain::CommFrequency::BULANAN,
    .comm_channel = domain::CommChannel::RAPAT,
    .engagement_owner = "Pak Budi (Manajer Proyek)",
};

TEST_F(FormsShowcase, StakeholderFormTabsAndGuideInBothThemes) {
  for (const std::string theme : {"terang", "gelap"}) {
    theme_.apply(theme);
    when_shown([&](const std::string& form) {
      const std::string notebook = of_class(form, "TNotebook").at(0);
      const auto texts = of_class(form, "Text");
      const std::vector<std::string> names{"profil", "penilaian", "engagement"};
      for (int tab = 0; tab < 3; ++tab) {
        tk().call(notebook, "select", tab);
        pump();
        shoot("form-" + theme + "-" + names[tab]);
      }
      // The first tab again, with the Jenis list open.
      tk().call(notebook, "select", 0);
      const std::string jenis = of_class(form, "TCombobox").at(0);
      tk().call("ttk::combobox::Post", jenis);
      shoot("form-" + theme + "-combobox");
      tk().call("ttk::combobox::Unpost", jenis);
      // The plan area fills its tab below the fields: taller than the notes,
      // which share their tab with one row of fields more.
      EXPECT_GT(geometry(texts.at(1), "height"), geometry(texts.at(0), "height"));
      // The text areas reach 10 pixels further right than the fields.
      const std::string telepon = tk().call("winfo", "parent", of_class(form, "TEntry").at(5)).str();
      EXPECT_EQ(geometry(texts.at(1), "rootx") + geometry(texts.at(1), "width"),
                geometry(telepon, "rootx") + geometry(telepon, "width") + 10);
      // Placed over the root: centred across, a third of the free height down.
      EXPECT_EQ(geometry(form, "rootx"), (1320 - geometry(form, "width")) / 2);
      EXPECT_EQ(geometry(form, "rooty"), (800 - geometry(form, "height")) / 3);
      click(button(form, "Panduan"));
      shoot("form-" + theme + "-guide");
      tk().call("destroy", child_window(form));
      key(form, "Escape");
    });
    StakeholderDialog::open(".", theme_, FILLED, "Ubah Stakeholder");
  }
}

TEST_F(FormsShowcase, NewProjectDialogInBothThemes) {
  for (const std::string theme : {"terang", "gelap"}) {
    theme_.apply(theme);
    when_shown([&](const std::string& dialog) {
      tk().call(dialog + ".body.name", "insert", "end", "Pembangunan Jembatan Desa");
      tk().call(dialog + ".body.description", "insert", "end",
                "Pemetaan pemangku kepentingan\nuntuk tahap perencanaan.");
      // The name field and the description share one width.
      EXPECT_EQ(geometry(dialog + ".body.name", "width"),
                geometry(dialog + ".body.description", "width"));
      shoot("newproject-" + theme);
      key(dialog, "Escape");
    });
    NewProjectDialog::open(".", theme_);
  }
}

}  // namespace
