// Bindings on class tags, canvas items and treeview tags, and % scripts for
// option values.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tk_fixture.hpp"
#include "tk/tk.hpp"

namespace {

class BindingsTest : public sandikar_test::TkTest {
 protected:
  // Tk delivers key events to the window that has the focus, so the focus is forced and its events
  // are handled before the key is generated.
  void type_into(const std::string& entry, const char* keysym) {
    tk().call("focus", "-force", entry);
    pump();
    tk().call("event", "generate", entry, "<KeyPress>", "-keysym", keysym);
  }
};

TEST_F(BindingsTest, BindingAClassAddsBesideTksOwnBindings) {
  tk().call("ttk::entry", ".e");
  tk().call("pack", ".e");
  pump();
  // Both tags are among an entry's bind tags, so a key typed into .e reaches a binding on either.
  for (const char* tag : {"TEntry", "all"}) {
    // Kept to check later that removal restores the exact script, not merely a working one.
    const std::string tks_own = tk().call("bind", tag, "<KeyPress>").str();
    int seen = 0;
    {
      tk::Handle ours = tk().bind(tag, "<KeyPress>", [&] { ++seen; });  // default: no add asked
      tk().call(".e", "delete", 0, "end");
      type_into(".e", "a");
      EXPECT_EQ(tk().call(".e", "get").str(), "a") << tag << ": typing still works";
      EXPECT_EQ(seen, 1) << tag;
    }
    // The handle ended with the block above, which must take out our part of the script and leave
    // the rest as it was.
    EXPECT_EQ(tk().call("bind", tag, "<KeyPress>").str(), tks_own) << tag;
  }
}

TEST_F(BindingsTest, BindingAWindowStillReplacesUnlessAdding) {
  tk().call("ttk::frame", ".f");
  std::string order;
  tk::Handle first = tk().bind(".f", "<<Go>>", [&] { order += "1"; });
  tk::Handle second = tk().bind(".f", "<<Go>>", [&] { order += "2"; });
  tk().call("event", "generate", ".f", "<<Go>>");
  // On a window path the second bind replaces the first unless add is asked for, so "1" never
  // appears.
  EXPECT_EQ(order, "2");
}

TEST_F(BindingsTest, OneDispatcherPerCanvasFindsTheCurrentItem) {
  tk().call("canvas", ".c", "-width", 200, "-height", 100);
  tk().call("pack", ".c");
  const std::string left = tk().call(".c", "create", "rectangle", 10, 10, 50, 50, "-fill", "red",
                                     "-tags", "dot").str();
  const std::string right = tk().call(".c", "create", "rectangle", 110, 10, 150, 50, "-fill",
                                      "blue", "-tags", "dot").str();
  pump();
  std::vector<std::string> clicked;
  tk::Handle dispatcher =
      tk().bind_item(".c", "dot", "<ButtonPress-1>", {"%x", "%y"}, [&](const tk::Args& xy) {
        // The canvas tag "current" names the item under the pointer, which is how one binding on a
        // shared tag tells the two squares apart.
        clicked.push_back(tk().call(".c", "find", "withtag", "current").str() + "@" + xy.at(0));
      });
  int other = 0;
  tk::Handle beside = tk().bind_item(".c", "dot", "<ButtonPress-1>", {}, [&](const tk::Args&) {
    ++other;
  });
  // 30 lies inside the left square (10 to 50) and 130 inside the right one (110 to 150).
  for (int x : {30, 130}) {
    // The canvas picks its current item from pointer motion, so the pointer has to move there
    // before the press.
    tk().call("event", "generate", ".c", "<Motion>", "-x", x, "-y", 30);
    tk().call("event", "generate", ".c", "<ButtonPress-1>", "-x", x, "-y", 30);
    // While a button is held the canvas keeps its current item; without the release, the second
    // round would still report the left square.
    tk().call("event", "generate", ".c", "<ButtonRelease-1>", "-x", x, "-y", 30);
  }
  EXPECT_EQ(clicked, (std::vector<std::string>{left + "@30", right + "@130"}));
  EXPECT_EQ(other, 2);
  dispatcher.remove();
  // Removing one binding leaves the other's script in place: a list holding just its command name.
  EXPECT_EQ(tk().call(".c", "bind", "dot", "<ButtonPress-1>").str(), tk::list(beside.name()).str());
  tk().call("destroy", ".c");
  // The canvas took its item bindings with it, and the handle knows this without being removed.
  EXPECT_FALSE(beside.active());
}

TEST_F(BindingsTest, TreeviewTagBindingFindsItsRow) {
  tk().call("ttk::treeview", ".t", "-show", "tree");
  tk().call("pack", ".t");
  tk().call(".t", "insert", "", "end", "-id", "r1", "-text", "[exec rm] 😀", "-tags", "row");
  tk().call(".t", "insert", "", "end", "-id", "r2", "-text", "kedua", "-tags", "row");
  pump();
  std::vector<std::string> rows;
  tk::Handle click = tk().bind_tag(".t", "row", "<ButtonPress-1>", {"%x", "%y"},
                                   [&](const tk::Args& xy) {
                                     rows.push_back(
                                         tk().call(".t", "identify", "item", xy.at(0), xy.at(1)).str());
                                   });
  const auto bbox = tk().call(".t", "bbox", "r2").to_list();
  ASSERT_EQ(bbox.size(), 4u);
  // A bbox is x, y, width and height, so this is the middle of the row: y 20 with height 20 gives
  // 30.
  const int y = bbox[1].to_int() + bbox[3].to_int() / 2;
  tk().call("event", "generate", ".t", "<ButtonPress-1>", "-x", 20, "-y", y);
  tk().call("event", "generate", ".t", "<ButtonRelease-1>", "-x", 20, "-y", y);
  EXPECT_EQ(rows, std::vector<std::string>{"r2"});
  click.remove();
  EXPECT_EQ(tk().call(".t", "tag", "bind", "row", "<ButtonPress-1>").str(), "");
}

TEST_F(BindingsTest, ItemBindingsTakeOnlyPercentFields) {
  tk().call("canvas", ".c");
  tk().call("ttk::treeview", ".t");
  const auto fn = [](const tk::Args&) {};
  // The stray bracket makes this more than a percent field. Such text would become part of a Tcl
  // script, so it is refused before anything is bound.
  EXPECT_THROW((void)tk().bind_item(".c", "all", "<Enter>", {"%x]"}, fn), std::invalid_argument);
  EXPECT_THROW((void)tk().bind_tag(".t", "row", "<Motion>", {"[exec]"}, fn), std::invalid_argument);
  // The fields are fine here but the widget does not exist, which is Tk's own error and therefore
  // another exception type.
  EXPECT_THROW((void)tk().bind_item(".nothing", "all", "<Enter>", {}, fn), tk::Error);
}

TEST_F(BindingsTest, PercentScriptValidatesAnEntry) {
  std::vector<std::string> proposed;
  tk::Handle no_digits = tk().value_command([&](const tk::Args& args) {
    proposed.push_back(args.at(0) + "|" + args.at(1));
    // Tk reads the result as a boolean: 1 accepts the edit and 0 leaves the entry as it was.
    return tk::Obj(args[0].find_first_of("0123456789") == std::string::npos ? 1 : 0);
  });
  // %P is the text the entry would hold after the edit and %d is 1 for an insertion.
  tk().call("ttk::entry", ".e", "-validate", "key", "-validatecommand",
            tk::percent_script(no_digits, {"%P", "%d"}));
  tk().call(".e", "insert", "end", "a[b]");
  tk().call(".e", "insert", "end", "1");
  EXPECT_EQ(tk().call(".e", "get").str(), "a[b]");
  // The second insertion proposes "a[b]1", is refused for its digit, and so the entry still holds
  // "a[b]". The brackets arrive as plain text.
  EXPECT_EQ(proposed, (std::vector<std::string>{"a[b]|1", "a[b]1|1"}));
  EXPECT_THROW(tk::percent_script(no_digits, {"%P; exec"}), std::invalid_argument);
  no_digits.remove();
  // A removed handle has no command left to name in a script.
  EXPECT_THROW(tk::percent_script(no_digits, {"%P"}), std::invalid_argument);
}

}  // namespace
