/*
 * Pins how a file name is split into stem and suffix, and how an extension is added or forced on
 * an output path. The two writing helpers build on the same notion of a suffix: the text from the
 * last dot of the final path component, once leading dots are set aside. One helper respects
 * whatever suffix is present, while the other replaces a different one. Both throw when the path
 * has no usable file name.
 */
#include "stakeholder_map/application/path_suffix.hpp"

#include <gtest/gtest.h>

namespace stakeholder_map::application {
namespace {

using std::filesystem::path;

TEST(PathSuffix, SetsLeadingDotsAside) {
  struct Case {
    const char* path;
    const char* suffix;
  };
  // Leading dots never start a suffix, so .csv has none, while .a.b still yields .b from its
  // second dot. A trailing dot counts as a suffix by itself, and a dot in a directory name is
  // ignored.
  const Case cases[] = {
      {"proyek", ""},           {"proyek.json", ".json"},   {"a.smap.json", ".json"},
      {"notulen.2024", ".2024"}, {"versi1.2", ".2"},         {"name.", "."},
      {".csv", ""},             {".proyek", ""},            {"..x", ""},
      {".a.b", ".b"},           {"dir.d/file", ""},         {"/tmp/x.CSV", ".CSV"},
      {"...", ""},              {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(path_suffix(c.path), c.suffix) << c.path;
}

TEST(WithDefaultSuffix, AppendsOnlyWhenThereIsNoSuffixAtAll) {
  struct Case {
    const char* target;
    const char* expected;
  };
  // Any suffix blocks the addition, even the bare dot of name. or the year in notulen.2024. A
  // trailing slash is dropped first, so dir.d/out/ becomes dir.d/out.smap.json.
  const Case cases[] = {
      {"proyek", "proyek.smap.json"},
      {".proyek", ".proyek.smap.json"},
      {"dir/proyek", "dir/proyek.smap.json"},
      {"proyek.json", "proyek.json"},
      {"proyek.smap", "proyek.smap"},
      {"notulen.2024", "notulen.2024"},
      {"name.", "name."},
      {"a.smap.json", "a.smap.json"},
      {"dir.d/out/", "dir.d/out.smap.json"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(with_default_suffix(c.target, ".smap.json"), path(c.expected)) << c.target;
  }
}

TEST(WithForcedSuffix, ReplacesAnyOtherSuffixComparedInLowerCase) {
  struct Case {
    const char* target;
    const char* expected;
  };
  // A match in another case keeps its spelling, so Data.CSV is unchanged. Otherwise the text from
  // the last dot is replaced: PT. Maju has the suffix ". Maju" and loses it, giving PT.csv.
  const Case cases[] = {
      {"stakeholder", "stakeholder.csv"},
      {"daftar.txt", "daftar.csv"},
      {"versi1.2", "versi1.csv"},
      {"arsip.csv.bak", "arsip.csv.csv"},
      {".csv", ".csv.csv"},
      {"Data.CSV", "Data.CSV"},
      {"data.Csv", "data.Csv"},
      {"name.", "name.csv"},
      {"/tmp/PT. Maju", "/tmp/PT.csv"},
      {"out/", "out.csv"},
  };
  for (const Case& c : cases) EXPECT_EQ(with_forced_suffix(c.target, ".csv"), path(c.expected)) << c.target;
}

TEST(WithForcedSuffix, OnlyTheFirstLeadingDotCanBeSetAsideOnRequest) {
  struct Case {
    const char* target;
    const char* all;
    const char* first_only;
  };
  // For ..csv, setting all dots aside leaves no suffix, so .csv is appended. Setting only the
  // first aside lets the second dot start a suffix that already matches. In ...x the third dot
  // then starts .x, which is replaced to give ...csv.
  const Case cases[] = {
      {".csv", ".csv.csv", ".csv.csv"},
      {"..csv", "..csv.csv", "..csv"},
      {"...x", "...x.csv", "...csv"},
      {"..a.txt", "..a.csv", "..a.csv"},
      {"daftar.txt", "daftar.csv", "daftar.csv"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(with_forced_suffix(c.target, ".csv", LeadingDots::all), path(c.all)) << c.target;
    EXPECT_EQ(with_forced_suffix(c.target, ".csv", LeadingDots::first_only), path(c.first_only))
        << c.target;
  }
}

TEST(SuffixHelpers, RefuseAPathWithoutAFileName) {
  // The dot entries name directories, so appending an extension to them would invent a file name.
  for (const char* target : {"/", "", ".", "..", "dir/.."}) {
    EXPECT_THROW(with_forced_suffix(target, ".csv"), std::filesystem::filesystem_error) << target;
    EXPECT_THROW(with_default_suffix(target, ".smap.json"), std::filesystem::filesystem_error)
        << target;
  }
}

}  // namespace
}  // namespace stakeholder_map::application
