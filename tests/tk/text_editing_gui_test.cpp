// BackSpace and Delete remove whole characters above U+FFFF, which Tcl 8.6
// keeps as two halves, in every kind of editing widget.

#include <gtest/gtest.h>

#include <string>

#include "support/tk_fixture.hpp"
#include "tk/tk.hpp"

namespace {

class WholeCharacterTest : public sandikar_test::TkTest,
                           public ::testing::WithParamInterface<const char*> {
 protected:
  // Puts text into the widget with the cursor at index (in Tcl characters,
  // where the emoji counts two) and presses key.
  std::string edit(const std::string& text, int index, const char* key) {
    const std::string widget = GetParam();
    tk().call(widget, ".w");
    tk().call("pack", ".w");
    const bool is_text = widget == "text";
    if (is_text) {
      tk().call(".w", "insert", "1.0", text);
      tk().call(".w", "mark", "set", "insert", "1." + std::to_string(index));
    } else {
      tk().call(".w", "insert", 0, text);
      tk().call(".w", "icursor", index);
    }
    press_key(".w", key);
    const std::string result =
        is_text ? tk().call(".w", "get", "1.0", "end-1c").str() : tk().call(".w", "get").str();
    tk().call("destroy", ".w");
    return result;
  }
};

TEST_P(WholeCharacterTest, BackSpaceRemovesTheWholeCharacter) {
  EXPECT_EQ(edit("a😀b", 3, "BackSpace"), "ab");
  EXPECT_EQ(edit("😀😀", 4, "BackSpace"), "😀");
  EXPECT_EQ(edit("aé", 2, "BackSpace"), "a");  // one unit: as before
}

TEST_P(WholeCharacterTest, DeleteRemovesTheWholeCharacter) {
  EXPECT_EQ(edit("a😀b", 1, "Delete"), "ab");
  EXPECT_EQ(edit("😀𝄞", 2, "Delete"), "😀");
  EXPECT_EQ(edit("ab", 0, "Delete"), "b");
}

TEST_P(WholeCharacterTest, CursorBetweenTheHalvesRemovesTheWholeCharacter) {
  EXPECT_EQ(edit("a😀b", 2, "BackSpace"), "ab");
  EXPECT_EQ(edit("a😀b", 2, "Delete"), "ab");
}

INSTANTIATE_TEST_SUITE_P(EveryEditingWidget, WholeCharacterTest,
                         ::testing::Values("entry", "spinbox", "ttk::entry", "ttk::combobox",
                                           "ttk::spinbox", "text"));

}  // namespace
