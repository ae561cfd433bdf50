// The real prompts' file dialogs, driven as a user would: names that Tk's
// dialog would read as a user's home folder, and errors the dialog raises.

#include "stakeholder_map/presentation/user_prompts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/modal_test.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace pres = stakeholder_map::presentation;

constexpr const char* kFileDialog = ".__tk_filedialog";
constexpr const char* kTitle = "Simpan Proyek Sebagai";

class FileDialogTest : public sandikar_test::ModalTest {
 protected:
  // Runs `act` once `ready` holds, looking again every few milliseconds.
  void when(std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back(tk().after(20, [this, ready, act] {
      if (!ready()) {
        when(ready, act);
        return;
      }
      act();
    }));
  }
  bool dialog_shown() { return tk().exists(kFileDialog) && shown(kFileDialog); }
  std::string entry() { return std::string(kFileDialog) + ".contents.f2.ent"; }
  // The program's box titled kTitle, wherever it was opened, or "".
  std::string box() {
    for (const auto& widget : descendants(".")) {
      if (tk().call("winfo", "class", widget).str() == "Toplevel" &&
          tk().call("wm", "title", widget).str() == kTitle) {
        return widget;
      }
    }
    return "";
  }
  // Once the key's work and the idle work after it are done: a dialog still
  // open without a box over it is cancelled, so that the test goes on.
  void cancel_if_stuck() {
    steps_.push_back(tk().after_idle([this] {
      if (tk().exists(kFileDialog) && box().empty()) tk().call(std::string(kFileDialog) + ".contents.f2.cancel", "invoke");
    }));
  }
  std::string ask(const std::string& initial_file) {
    return prompts.ask_save_filename({.title = kTitle,
                                      .initial_dir = folder.path().string(),
                                      .initial_file = initial_file,
                                      .default_extension = ".smap.json",
                                      .file_types = {{"Proyek Sandikar", "*.smap.json"}}});
  }

  sandikar_test::TempDir folder;
  pres::ThemeManager theme{tk()};
  pres::TkUserPrompts prompts{".", theme};

 private:
  std::vector<tk::Handle> steps_;
};

TEST_F(FileDialogTest, AProposedNameBeginningWithTildeIsSavedUnderThatName) {
  when([this] { return dialog_shown(); },
       [this] {
         EXPECT_EQ(tk().call(entry(), "get").str(), "./~budi.smap.json");
         key(entry(), "Return");
         cancel_if_stuck();
       });
  EXPECT_EQ(ask("~budi.smap.json"), (folder.path() / "~budi.smap.json").string());
}

TEST_F(FileDialogTest, ANameTheDialogCannotTakeIsExplainedInABox) {
  std::string message;
  std::string grab_after_box;
  when([this] { return dialog_shown(); },
       [&] {
         tk().call(entry(), "delete", 0, "end");
         tk().call(entry(), "insert", 0, "~tak-ada-pengguna-ini.smap.json");
         key(entry(), "Return");
         cancel_if_stuck();
       });
  when([this] { return !box().empty() && shown(box()); },
       [&] {
         message = cget(box() + ".body.message", "-text");
         key(box(), "Escape");
         when([this] { return box().empty(); },
              [&] {
                grab_after_box = tk().call("grab", "current").str();
                tk().call(std::string(kFileDialog) + ".contents.f2.cancel", "invoke");
              });
       });
  EXPECT_EQ(ask("budi.smap.json"), "");
  // The dialog is modal again once the box has gone.
  EXPECT_EQ(grab_after_box, kFileDialog);
  EXPECT_EQ(message, "Dialog berkas gagal: user \"tak-ada-pengguna-ini.smap.json\" doesn't exist");
}

// An error of other code while the dialog is open is no failure of the
// dialog: it goes to the handler in place before, as without the dialog,
// and no box appears; the dialog's own errors go there too, and to the box.
TEST_F(FileDialogTest, AnErrorFromElsewhereGoesOnlyToTheHandlerInPlaceBefore) {
  std::vector<std::string> reported;
  const tk::Handle before =
      tk().command([&reported](const tk::Args& args) { reported.push_back(args.at(0)); });
  tk().call("interp", "bgerror", "", before.name());
  bool box_for_other_error = false;
  std::string message;
  when([this] { return dialog_shown(); },
       [this] { tk().call("after", 0, tk::list("error", "gagal di tempat lain")); });
  when([&] { return reported.size() == 1; },
       [&] {
         box_for_other_error = !box().empty();
         if (box_for_other_error) key(box(), "Escape");
         when([this] { return box().empty() && dialog_shown(); },
              [this] {
                tk().call(entry(), "delete", 0, "end");
                tk().call(entry(), "insert", 0, "~tak-ada-pengguna-ini.smap.json");
                key(entry(), "Return");
                cancel_if_stuck();
              });
       });
  when([&] { return reported.size() == 2 && !box().empty() && shown(box()); },
       [&] {
         message = cget(box() + ".body.message", "-text");
         key(box(), "Escape");
         when([this] { return box().empty(); },
              [this] { tk().call(std::string(kFileDialog) + ".contents.f2.cancel", "invoke"); });
       });
  EXPECT_EQ(ask("budi.smap.json"), "");
  EXPECT_FALSE(box_for_other_error);
  EXPECT_EQ(message, "Dialog berkas gagal: user \"tak-ada-pengguna-ini.smap.json\" doesn't exist");
  EXPECT_EQ(reported, (std::vector<std::string>{
                          "gagal di tempat lain",
                          "user \"tak-ada-pengguna-ini.smap.json\" doesn't exist"}));
  EXPECT_EQ(tk().call("interp", "bgerror", "").str(), before.name());
}

}  // namespace
