/*
 * Checks tk::reorder_rows against a real ttk::treeview, reading the order back from the widget
 * after both accepted and refused calls.
 */
#include "tk/tree.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/tk_fixture.hpp"

namespace {

class ReorderRowsTest : public sandikar_test::TkTest {
 protected:
  void SetUp() override {
    tk().call("ttk::treeview", ".t");
    for (const char* id : {"a", "b", "c"}) tk().call(".t", "insert", "", "end", "-id", id);
    // Nested rows let the tests tell a reorder of one parent's children from a reorder of the top
    // level, whose parent is "".
    tk().call(".t", "insert", "b", "end", "-id", "b1");
    tk().call(".t", "insert", "b", "end", "-id", "b2");
  }
  std::vector<std::string> rows(const char* parent = "") {
    return tk().call(".t", "children", parent).to_strings();
  }
};

TEST_F(ReorderRowsTest, PutsTheRowsInTheGivenOrder) {
  tk::reorder_rows(tk(), ".t", {"c", "a", "b"});
  EXPECT_EQ(rows(), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(rows("b"), (std::vector<std::string>{"b1", "b2"}));  // children move along
  tk::reorder_rows(tk(), ".t", {"b2", "b1"}, "b");
  EXPECT_EQ(rows("b"), (std::vector<std::string>{"b2", "b1"}));
}

TEST_F(ReorderRowsTest, AnythingButTheSameRowsIsRefusedAndChangesNothing) {
  // In turn: c missing, d unknown, a repeated, b1 from under another parent, nothing at all. The
  // third and fourth have the right count, so comparing sizes alone would let them through.
  const std::vector<std::vector<std::string>> wrong{
      {"a", "b"}, {"a", "b", "c", "d"}, {"a", "a", "b"}, {"a", "b", "b1"}, {}};
  for (const auto& ids : wrong) {
    EXPECT_THROW(tk::reorder_rows(tk(), ".t", ids), std::invalid_argument);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b", "c"}));
  }
}

}  // namespace
