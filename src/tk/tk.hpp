#pragma once

// A thin C++ layer over the Tcl/Tk 8.6 C API. Every window of the program
// talks to Tk through it, and it keeps four rules for them:
//
// 1. No script is ever built from data. Interp::call runs one command with
//    Tcl_EvalObjv, one Tcl object per argument; bind scripts and -command
//    values hold only generated command names and % fields.
// 2. Text crosses as real UTF-8 in both directions (tk::Obj, tk::text_of),
//    also for characters above U+FFFF, which Tcl 8.6 keeps as surrogates.
// 3. No C++ exception unwinds through Tcl's C frames: every generated
//    command, binding, timer and trace catches everything and reports it as
//    a background error on standard error (never in a Tk dialog); the event
//    loop goes on.
// 4. Every registration pointing at C++ code is owned by a tk::Handle and
//    goes away when the handle dies, when the window it is tied to is
//    destroyed, or with the interpreter, so Tk never calls into a dead
//    object. Modal waits are nested event loops: re-check with tk::Lifetime.
//
// Example, a small dialog class:
//
//   class NameDialog {
//    public:
//     explicit NameDialog(tk::Interp& tk) : tk_(tk), path_(tk.child_path(".", "name")) {
//       tk_.call("toplevel", path_);
//       const std::string entry = path_ + ".entry";
//       tk_.call("ttk::entry", entry, "-textvariable", text_.name());
//       ok_ = tk_.command([this] { accept(); }, path_);
//       tk_.call("ttk::button", path_ + ".ok", "-text", "OK", "-command", ok_.name());
//       keys_ = tk_.bind(path_, "<Return>", [this] { accept(); });
//       tk_.call("pack", entry, path_ + ".ok");
//     }
//     std::optional<std::string> run() {
//       auto alive = lifetime_.watch();
//       tk_.grab_when_viewable(path_);
//       tk_.wait_window(path_);                 // nested event loop
//       if (alive.expired()) return std::nullopt;
//       return result_;
//     }
//    private:
//     void accept() { result_ = text_.str(); tk_.call("destroy", path_); }
//     tk::Interp& tk_;
//     std::string path_;
//     tk::Variable text_{tk_, ""};
//     tk::Handle ok_, keys_;
//     std::optional<std::string> result_;
//     tk::Lifetime lifetime_;
//   };
//
// Bindings with % fields:  tk.bind(canvas, "<Motion>", {"%x", "%y"},
//                                  [&](const tk::Args& a) { hover(std::stoi(a[0]), ...); });
// Timers:  tk::Handle t = tk.after(180, [this] { render(); });   // cancelled with t
//
// GUI tests: tests/support/tk_fixture.hpp gives a fresh interpreter and root
// window per test, plus helpers to pump events, click and read widget state.

#include "tk/error.hpp"
#include "tk/handle.hpp"
#include "tk/interp.hpp"
#include "tk/obj.hpp"
