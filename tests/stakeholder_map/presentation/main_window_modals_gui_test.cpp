// The main window with its real dialogs: what a close request, a timer's
// window and a box do while a form or a box is open, where boxes and file
// dialogs open, and how a button looks once the box it opened has gone.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "stakeholder_map/presentation/user_prompts.hpp"
#include "support/http_test_server.hpp"
#include "support/main_window_fixture.hpp"
#include "support/modal_test.hpp"

namespace {

using sandikar_test::HttpTestServer;
using sandikar_test::MainWindowTest;
using sandikar_test::ModalTestOn;
using sandikar_test::TestResponse;
namespace pres = stakeholder_map::presentation;

class MainWindowModalsTest : public ModalTestOn<MainWindowTest> {
 protected:
  void SetUp() override {
    ModalTestOn<MainWindowTest>::SetUp();
    real_prompts = true;
  }

  // A saved project with one stakeholder, selected on the list page.
  void open_saved_project() {
    open_window();
    service.new_project("Alpha");
    stakeholder_map::application::StakeholderInput input;
    input.name = "Budi";
    service.add_stakeholder(input);
    service.save_project("/alpha.smap.json");
    window->navigate("list");
    list()->select(service.get_stakeholders().front()->id);
    pump();
  }

  pres::views::StakeholderListView* list() {
    return dynamic_cast<pres::views::StakeholderListView*>(window->cached_view("list"));
  }

  // Runs `act` with the window that holds the grab, other than `besides`,
  // once it is mapped; call it before the call that opens the window. (The
  // keyboard focus is not waited for: the tests run side by side on one
  // display, where another program may take it.)
  void when_grabbed(std::function<void(const std::string&)> act, std::string besides = {}) {
    waits_.push_back(tk().after(20, [this, act, besides] {
      const std::string holder = grab();
      if (holder.empty() || holder == besides || !tk().call("winfo", "viewable", holder).to_bool()) {
        when_grabbed(act, besides);
        return;
      }
      act(holder);
    }));
  }

  // Ends the wait for `window` when a step that should have closed it did
  // not (a click another program's window took), so the test fails
  // instead of waiting for ever.
  void close_if_open(const std::string& window) {
    if (tk().exists(window)) tk().call("destroy", window);
  }

  // The first widget of `widget_class` inside `window`, or "".
  std::string first_of_class(const std::string& window, const std::string& widget_class) {
    for (const auto& widget : descendants(window)) {
      if (tk().call("winfo", "class", widget).str() == widget_class) return widget;
    }
    return "";
  }

  // The window manager's close request for the main window.
  void request_close_of_main_window() {
    sandikar_test::X11Windows().request_close(std::stoul(tk().call("wm", "frame", ".").str(), nullptr, 16));
  }

  // The toplevel child of the root titled `title`, or "".
  std::string window_titled(const std::string& title) {
    for (const auto& child : tk().call("winfo", "children", ".").to_strings()) {
      if (tk().call("winfo", "class", child).str() == "Toplevel" && tk().call("wm", "title", child).str() == title) {
        return child;
      }
    }
    return "";
  }
  std::string transient_for(const std::string& window) { return tk().call("wm", "transient", window).str(); }
  std::string background(const std::string& widget) { return cget(widget, "-background"); }

 private:
  std::vector<tk::Handle> waits_;
};

TEST_F(MainWindowModalsTest, ACloseRequestDuringTheFormRaisesItAndTheFormStillCreates) {
  open_saved_project();
  bool raised = false, kept = false;
  std::string focus_after;
  when_grabbed([&](const std::string& form) {
    tk().call("raise", ".");  // the main window in front of the form
    request_close_of_main_window();
    raised = pump_until([&] { return tk().call("wm", "stackorder", form, "isabove", ".").to_bool(); });
    focus_after = focus();
    tk().call("exit");
    pump();
    kept = tk().exists(form) && grab() == form;
    const std::string name = first_of_class(form, "TEntry");
    tk().call(name, "insert", "end", "Beta");
    key(name, "Return");  // "Buat Proyek"
    close_if_open(form);
  });
  type_key("n", "Control");
  pump();
  EXPECT_TRUE(raised);
  EXPECT_TRUE(kept);
  EXPECT_NE(focus_after.find("newproject"), std::string::npos) << focus_after;
  ASSERT_TRUE(tk().root_exists());
  EXPECT_EQ(service.project()->name, "Beta");
  EXPECT_EQ(tk().call("wm", "title", ".").str(), "*Beta \u2014 Sandikar");
}

TEST_F(MainWindowModalsTest, ACloseRequestDuringTheMatrixExportKeepsTheProgram) {
  open_saved_project();
  window->navigate("matrix");
  pump();
  bool asked = false;
  dynamic_cast<pres::views::MatrixView&>(*window->cached_view("matrix"))
      .set_export_hooks({.render = [](const auto& input) { return pres::views::render_matrix_figure(input); },
                         .ask_save_path = [&](const pres::views::SaveDialogOptions&) {
                           asked = true;
                           tk().call(tk().call("wm", "protocol", ".", "WM_DELETE_WINDOW"));
                           tk().call("exit");
                           return std::filesystem::path();  // cancelled
                         }});
  click(button(".", "PNG"));
  pump();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(tk().root_exists());
}

TEST_F(MainWindowModalsTest, AReleaseFoundDuringTheFormWaitsAndLeavesTheGrabOnTheForm) {
  HttpTestServer server;
  server.route("/update.json", TestResponse::ok(R"({"version": "2.0.0", "url": "", "notes": "Baru."})"));
  network.update_url = server.url("/update.json");
  open_saved_project();
  std::string form_grab, update_during_form;
  when_grabbed([&](const std::string& form) {
    window->command_check_update(true);
    ASSERT_TRUE(pump_until([&] { return !window->update_running(); }));
    pump();
    form_grab = grab();
    update_during_form = window_titled("Pembaruan Tersedia");
    key(form, "Escape");  // "Batal"
  });
  type_key("t", "Control");
  EXPECT_TRUE(update_during_form.empty()) << update_during_form;
  EXPECT_NE(form_grab.find("stakeholder"), std::string::npos) << form_grab;
  ASSERT_TRUE(pump_until([&] { return !window_titled("Pembaruan Tersedia").empty(); }));
  const std::string update = window_titled("Pembaruan Tersedia");
  EXPECT_TRUE(pump_until([&] { return grab() == update; }));
}

TEST_F(MainWindowModalsTest, TheUnsavedChangesBoxOpensOverTheAboutWindowAndGivesItsGrabBack) {
  open_window();
  service.new_project("Alpha");
  window->command_show_about();
  const std::string about = window_titled("Tentang Sandikar");
  ASSERT_TRUE(pump_until([&] { return grab() == about; }));
  std::string box_parent;
  when_grabbed(
      [&](const std::string& box) {
        box_parent = transient_for(box);
        key(box, "Escape");  // "Batal"
      },
      about);
  tk().call(tk().call("wm", "protocol", ".", "WM_DELETE_WINDOW"));
  ASSERT_TRUE(tk().root_exists());
  EXPECT_EQ(box_parent, about);
  EXPECT_TRUE(pump_until([&] { return grab() == about; }));
}

TEST_F(MainWindowModalsTest, BoxesAndFileDialogsOpenOverTheWindowHoldingTheGrab) {
  open_window();
  const pres::ThemeManager& theme = window->theme();
  pres::TkUserPrompts prompts(".", theme);
  const std::string form = ".form";
  tk().call("toplevel", form);
  tk().call("wm", "transient", form, ".");
  tk().grab_when_viewable(form);
  ASSERT_TRUE(pump_until([&] { return grab() == form; }));

  std::vector<std::string> parents;
  auto answer_with = [&](std::function<void(const std::string&)> close) {
    when_grabbed(
        [&, close](const std::string& dialog) {
          parents.push_back(transient_for(dialog));
          close(dialog);
        },
        form);
  };
  answer_with([&](const std::string& box) { key(box, "Return"); });
  prompts.show_info("Info", "Pesan.");
  EXPECT_TRUE(pump_until([&] { return grab() == form; }));
  answer_with([&](const std::string& dialog) { tk().call(dialog + ".contents.f2.cancel", "invoke"); });
  EXPECT_EQ(prompts.ask_open_filename({.title = "Buka Proyek"}), "");
  answer_with([&](const std::string& box) { key(box, "Escape"); });
  EXPECT_FALSE(prompts.ask_confirm("Hapus", "Hapus?", {}));
  EXPECT_EQ(parents, (std::vector<std::string>{form, form, form}));
  EXPECT_TRUE(pump_until([&] { return grab() == form; }));
}

TEST_F(MainWindowModalsTest, TheDeleteButtonLosesItsHoverColoursWhenItsConfirmationCloses) {
  open_saved_project();
  window->detail().show(service.get_stakeholders().front());
  pump();
  const std::string hapus = button(".", "Hapus");
  ASSERT_FALSE(hapus.empty());
  const std::string normal = background(hapus);
  // The pointer itself moves onto the button, as a user's does.
  tk().call("event", "generate", hapus, "<Motion>", "-warp", 1, "-x", 5, "-y", 5);
  ASSERT_TRUE(pump_until([&] { return background(hapus) != normal; }));
  when_grabbed([&](const std::string& box) {
    const std::string batal = button(box, "Batal");
    tk().call("event", "generate", batal, "<Motion>", "-warp", 1, "-x", 5, "-y", 5);
    pump();
    click(batal);
    close_if_open(box);
  });
  click(hapus);
  pump();
  EXPECT_EQ(service.project()->stakeholder_count(), 1u);
  EXPECT_EQ(background(hapus), normal);
}

}  // namespace
