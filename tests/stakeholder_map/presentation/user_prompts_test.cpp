/*
 * Checks how a proposed file name is rewritten so that the file dialog takes a leading tilde
 * literally.
 */
#include "stakeholder_map/presentation/user_prompts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using stakeholder_map::presentation::literal_file_name;

TEST(LiteralFileName, KeepsALeadingTildeFromTheFileDialogsHomeExpansion) {
  // "./" is prepended when the tilde comes first; a tilde elsewhere and the empty name pass
  // unchanged.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"~budi.smap.json", "./~budi.smap.json"},
      {"~", "./~"},
      {"~/x.smap.json", "./~/x.smap.json"},
      {"budi~.smap.json", "budi~.smap.json"},
      {"Laporan ~budi.pdf", "Laporan ~budi.pdf"},
      {"", ""},
  };
  for (const auto& [name, proposed] : cases) EXPECT_EQ(literal_file_name(name), proposed) << name;
}

}  // namespace
