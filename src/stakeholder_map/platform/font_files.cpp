/*
 * Turns two Windows font file names into a weight and asks fontconfig for that weight of one fixed
 * family. The match is compared with the request before its path is handed out, so a near miss
 * counts as no font.
 */
#include "stakeholder_map/platform/font_files.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>

namespace stakeholder_map::platform {

namespace {

constexpr const char* STAND_IN_FAMILY = "Open Sans";

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

std::optional<std::filesystem::path> face_file(int weight) {
  Pattern wanted(FcPatternCreate());
  if (!wanted) return std::nullopt;
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(STAND_IN_FAMILY));
  FcPatternAddInteger(wanted.get(), FC_WEIGHT, weight);
  FcPatternAddInteger(wanted.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddInteger(wanted.get(), FC_WIDTH, FC_WIDTH_NORMAL);
  // Configuration rules first, then defaults for whatever is still unset: FcFontMatch expects a
  // pattern that has been through both.
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  Pattern found(FcFontMatch(nullptr, wanted.get(), &result));
  if (!found || result != FcResultMatch) return std::nullopt;
  FcChar8* family = nullptr;
  FcChar8* file = nullptr;
  // The weight must be exact: asking for FC_WEIGHT_BOLD and getting the family's FC_WEIGHT_REGULAR
  // face ends in nullopt.
  int found_weight = 0;
  // fontconfig answers with its best other face when the family is missing.
  if (FcPatternGetString(found.get(), FC_FAMILY, 0, &family) != FcResultMatch ||
      FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(STAND_IN_FAMILY)) != 0 ||
      FcPatternGetInteger(found.get(), FC_WEIGHT, 0, &found_weight) != FcResultMatch ||
      found_weight != weight || FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch) {
    return std::nullopt;
  }
  // file points into the pattern that found owns, so the path copies the text before found is
  // destroyed.
  return std::filesystem::path(reinterpret_cast<const char*>(file));
}

}  // namespace

std::optional<std::filesystem::path> windows_font_file(std::string_view file_name) {
  if (file_name == "segoeui.ttf") return face_file(FC_WEIGHT_REGULAR);
  if (file_name == "segoeuib.ttf") return face_file(FC_WEIGHT_BOLD);
  return std::nullopt;
}

}  // namespace stakeholder_map::platform
