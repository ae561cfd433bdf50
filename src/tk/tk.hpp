#pragma once

// A thin C++ layer over the Tcl/Tk 8.6 C API. Every window of the program
// talks to Tk through it, and it keeps four rules for them:
//
// 1. No script is ever built from data. Interp::call runs one command with
//    Tcl_EvalObjv, one Tcl object per argument; bind scripts, item bindings
//    and option scripts (tk::percent_script) hold only generated command
//    names and % fields.
// 2. Text crosses as valid UTF-8 in both directions (tk::Obj, tk::text_of),
//    also for characters above U+FFFF, which Tcl 8.6 keeps as surrogates;
//    anything malformed is repaired to U+FFFD. File names keep their bytes
//    (tk::path_obj, tk::path_of).
// 3. No C++ exception unwinds through Tcl's C frames: every generated
//    command, binding, timer and trace catches everything and reports it as
//    a background error on standard error (never in a Tk dialog); the event
//    loop goes on.
// 4. Nothing Tk can call outlives its C++ object, and no object is freed
//    while a callback runs. Every registration pointing at C++ code is
//    owned by a tk::Handle (kept as a member of the object whose code it
//    calls) and goes away with the handle, with the window it is tied to,
//    or with the interpreter. Objects that stand for a window are owned by
//    that window (Interp::own) and freed after its destroy handling, once
//    no callback runs; windows and objects dropped from inside a callback
//    go the same way (destroy_later, free_later). Modal waits are nested
//    event loops: re-check with tk::Lifetime afterwards.
//
// Example, a small window-owned widget and a modal dialog:
//
//   class SearchBox {                      // lives as long as its frame
//    public:
//     static SearchBox& create(tk::Interp& tk, std::string_view parent) {
//       return tk.own(std::unique_ptr<SearchBox>(new SearchBox(tk, parent)));
//     }
//     const std::string& path() const { return path_; }
//    private:
//     SearchBox(tk::Interp& tk, std::string_view parent)
//         : tk_(tk), path_(tk.child_path(parent, "search")) {
//       tk.call("ttk::frame", path_);
//       entry_ = path_ + ".entry";
//       valid_ = tk.value_command([](const tk::Args& a) { return tk::Obj(a[0].size() <= 80); });
//       tk.call("ttk::entry", entry_, "-textvariable", text_.name(), "-validate", "key",
//               "-validatecommand", tk::percent_script(valid_, {"%P"}));
//       enter_ = tk.bind(entry_, "<Return>", [this] { search(text_.str()); });
//       tk.call("pack", entry_, "-fill", "x");
//     }
//     void search(const std::string& text);
//     tk::Interp& tk_;
//     std::string path_, entry_;
//     tk::Variable text_{tk_, ""};
//     tk::Handle valid_, enter_;
//   };
//
//   class NameDialog {                     // on the caller's stack
//    public:
//     explicit NameDialog(tk::Interp& tk) : tk_(tk), path_(tk.child_path(".", "name")) {
//       tk_.call("toplevel", path_);
//       ok_ = tk_.command([this] { accept(); }, path_);
//       tk_.call("ttk::button", path_ + ".ok", "-text", "OK", "-command", ok_.name());
//       tk_.call("pack", path_ + ".ok");
//     }
//     ~NameDialog() { if (tk_.exists(path_)) tk_.call("destroy", path_); }
//     std::optional<std::string> run() {
//       auto alive = lifetime_.watch();
//       tk_.grab_when_viewable(path_);
//       tk_.wait_window(path_);                 // nested event loop
//       if (alive.expired()) return std::nullopt;
//       return result_;
//     }
//    private:
//     void accept() { result_ = "..."; tk_.call("destroy", path_); }
//     tk::Interp& tk_;
//     std::string path_;
//     tk::Handle ok_;
//     std::optional<std::string> result_;
//     tk::Lifetime lifetime_;
//   };
//
// Bindings with % fields:  tk.bind(canvas, "<Motion>", {"%x", "%y"},
//                                  [&](const tk::Args& a) { hover(std::stoi(a[0]), ...); });
// Canvas items and treeview rows: one dispatcher per tag, asking for the
// item under the pointer:
//   tk.bind_item(canvas, "dot", "<Button-1>", {}, [&](const tk::Args&) {
//     open(tk.call(canvas, "find", "withtag", "current").str()); });
//   tk.bind_tag(tree, "row", "<Double-Button-1>", {"%x", "%y"}, [&](const tk::Args& a) {
//     open(tk.call(tree, "identify", "item", a[0], a[1]).str()); });
// Timers:  tk::Handle t = tk.after(180, [this] { render(); }, path_);  // cancelled with t or path_
// Rebuilding from inside a callback of the window itself (theme change):
//   tk.destroy_later(page_);  build_page();        // the old page goes after this callback
// Results from a worker thread (which never calls Tcl):
//   auto box = tk.mailbox();
//   std::thread([box, alive = lifetime_.watch(), this] {
//     auto result = fetch();
//     box->post(alive, [this, result] { show(result); });   // dropped if *this died
//   }).detach();
// Sorting a table:  tk::reorder_rows(tk, tree, sorted_ids);   // one call for all rows
// A page cache:  tk::Weak<Page> cached = tk.weak(Page::create(tk, parent));
//                if (Page* page = cached.get()) page->refresh();   // nullptr once its window died
//
// GUI tests: tests/support/tk_fixture.hpp gives a fresh interpreter and root
// window per test, plus helpers to pump events, click and read widget state.

#include "tk/error.hpp"
#include "tk/handle.hpp"
#include "tk/interp.hpp"
#include "tk/mailbox.hpp"
#include "tk/obj.hpp"
#include "tk/tree.hpp"
