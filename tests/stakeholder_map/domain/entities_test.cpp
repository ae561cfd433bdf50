/*
 * Pins the rules of Stakeholder and Project: defaults, name trimming, the order of checks,
 * timestamps, and how a project finds, replaces and removes its members. Stakeholders are held by
 * shared pointer, so several tests separate identity, the same object, from equality of values.
 * Where time matters, a fake clock moves on with each reading, and exact timestamps then show how
 * often and in which order the clock was read.
 */
#include "stakeholder_map/domain/entities.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "stakeholder_map/domain/exceptions.hpp"
#include "support/fake_clock.hpp"

namespace stakeholder_map::domain {
namespace {

using std::chrono::microseconds;

// In microseconds since the Unix epoch.
constexpr std::int64_t kStart = 1'700'000'000'000'000;

// Turns the outcome into text so that a table can compare it: the message of the ValidationError,
// or "no failure". Any other exception passes through and fails the test.
std::string creation_failure(StakeholderFields fields) {
  try {
    Stakeholder stakeholder(std::move(fields));
  } catch (const ValidationError& error) {
    return error.what();
  }
  return "no failure";
}

// Takes the id as given, so tests can create duplicates; the default name is there to pass the
// name check.
std::shared_ptr<Stakeholder> stakeholder(std::string id, std::string name = "S") {
  return std::make_shared<Stakeholder>(StakeholderFields{.name = std::move(name), .id = std::move(id)});
}

TEST(NewId, IsARandomVersionFourUuidInLowerCaseHex) {
  // 32 digits without dashes: 12 + 1 + 3 + 1 + 15. The fixed 4 is the version, and the digit from
  // 8 to b carries the variant.
  const std::regex form("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}");
  for (int i = 0; i < 50; ++i) {
    const std::string id = new_id();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
  }
  EXPECT_NE(new_id(), new_id());
}

TEST(Stakeholder, FillsDefaults) {
  // Has to stand before the construction, which reads the clock for both timestamps.
  sandikar_test::FakeClockScope scope(kStart);
  const Stakeholder s({.name = "Budi"});
  EXPECT_EQ(s.stakeholder_type, StakeholderType::INDIVIDUAL);
  EXPECT_EQ(s.category, StakeholderCategory::INTERNAL);
  EXPECT_EQ(s.attitude, Attitude::UNKNOWN);
  EXPECT_EQ(s.influence, 3);
  EXPECT_EQ(s.interest, 3);
  EXPECT_EQ(s.comm_frequency, CommFrequency::UNSET);
  EXPECT_EQ(s.comm_channel, CommChannel::UNSET);
  EXPECT_TRUE(s.tags.empty());
  EXPECT_EQ(s.id.size(), 32u);
  EXPECT_EQ(s.created_at.utc_offset(), microseconds{0});
  EXPECT_EQ(s.created_at.unix_micros(), kStart);
  EXPECT_EQ(s.updated_at.unix_micros(), kStart + 1) << "a second, later reading";
}

TEST(Stakeholder, KeepsAGivenIdAndTimestampsWhateverTheirForm) {
  const Timestamp naive = Timestamp::from_fields({2024, 5, 1}, std::nullopt);
  const Stakeholder s({.name = "x", .id = "NOT A UUID", .created_at = naive});
  EXPECT_EQ(s.id, "NOT A UUID");
  EXPECT_EQ(s.created_at, naive);
  // An empty id that is given is kept. A new one is made only when the field is left out.
  EXPECT_EQ(Stakeholder({.name = "x", .id = ""}).id, "");
}

TEST(Stakeholder, TwoStakeholdersShareNothing) {
  Stakeholder a({.name = "A"});
  const Stakeholder b({.name = "B"});
  a.tags.push_back("tag");
  EXPECT_TRUE(b.tags.empty());
  EXPECT_NE(a.id, b.id);
}

TEST(Stakeholder, TrimsTheNameOnly) {
  // Trimming covers Unicode blanks such as the no-break space at the end; the two spaces inside
  // the name stay.
  const Stakeholder s({.name = " \t\nBudi  Santoso\u00A0\r\n",
                       .organization = "  Dinas  ",
                       .notes = " n "});
  EXPECT_EQ(s.name, "Budi  Santoso");
  EXPECT_EQ(s.organization, "  Dinas  ");
  EXPECT_EQ(s.notes, " n ");
}

TEST(Stakeholder, ReportsTheFirstFailingCheck) {
  struct Case {
    StakeholderFields fields;
    std::string expected;
  };
  const std::string range = "harus di antara 1\u20135";
  // The checks run in the order name, influence, interest, and the first failure is the one
  // reported: an empty name with influence 9 reports the name, and influence 6 with interest 0
  // reports the influence. A name made up of blanks, including the ideographic space, counts as
  // empty.
  const Case cases[] = {
      {{.name = ""}, "name: nama stakeholder wajib diisi"},
      {{.name = " \t\u3000"}, "name: nama stakeholder wajib diisi"},
      {{.name = "", .influence = 9}, "name: nama stakeholder wajib diisi"},
      {{.name = "x", .influence = 0}, "influence: " + range},
      {{.name = "x", .influence = 6, .interest = 0}, "influence: " + range},
      {{.name = "x", .interest = -1}, "interest: " + range},
      {{.name = "x", .interest = 6}, "interest: " + range},
  };
  for (const Case& c : cases) EXPECT_EQ(creation_failure(c.fields), c.expected);
  // Both ends of the range are allowed.
  EXPECT_NO_THROW(Stakeholder({.name = "x", .influence = 1, .interest = 5}));
  EXPECT_NO_THROW(Stakeholder({.name = "x", .influence = 5, .interest = 1}));
}

TEST(Stakeholder, FailedRevalidationKeepsTheTrimmedNameAndOtherFields) {
  Stakeholder s({.name = "Budi"});
  // Assigning to a field checks nothing; the values are looked at when validate() is called.
  s.name = "   ";
  s.influence = 7;
  EXPECT_THROW(s.validate(), ValidationError);
  // The name is trimmed before it is checked, and the exception does not undo that.
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.influence, 7);

  s.name = " Ani ";
  // The name is fine now, but influence is still 7, so validation fails after the trimming.
  EXPECT_THROW(s.validate(), ValidationError);
  EXPECT_EQ(s.name, "Ani");
}

TEST(Stakeholder, QuadrantFollowsTheScoresOnEveryRead) {
  Stakeholder s({.name = "x", .influence = 4, .interest = 4});
  EXPECT_EQ(s.quadrant(), Quadrant::KEY_PLAYER);
  // Influence 2 with interest still at 4 moves the result at once, so no quadrant is stored that
  // could go stale.
  s.influence = 2;
  EXPECT_EQ(s.quadrant(), Quadrant::KEEP_INFORMED);
}

TEST(Stakeholder, DisplayNameAddsTheOrganisationWithAnEmDash) {
  Stakeholder s({.name = "Budi"});
  EXPECT_EQ(s.display_name(), "Budi");
  s.organization = "Bappeda";
  EXPECT_EQ(s.display_name(), "Budi \u2014 Bappeda");
  // Only an empty organisation is left out. One made of blanks is added as it is, since it is
  // never trimmed.
  s.organization = "  ";
  EXPECT_EQ(s.display_name(), "Budi \u2014   ");
}

TEST(Stakeholder, TouchRenewsOnlyUpdatedAt) {
  sandikar_test::FakeClockScope scope(kStart, 10);
  Stakeholder s({.name = "x"});
  const Timestamp created = s.created_at;
  s.touch();
  EXPECT_EQ(s.created_at, created);
  // With steps of 10, created_at reads kStart, updated_at kStart + 10 and touch() kStart + 20.
  EXPECT_EQ(s.updated_at.unix_micros(), kStart + 20);
}

TEST(Stakeholder, EqualWhenAllFieldsAreEqual) {
  const Stakeholder a({.name = "x", .tags = {"a"}});
  Stakeholder b = a;
  EXPECT_EQ(a, b);
  b.tags.push_back("b");
  EXPECT_NE(a, b);
}

TEST(Project, TrimsTheNameAndKeepsTheDescription) {
  sandikar_test::FakeClockScope scope(kStart);
  const Project p({.name = "  Jalan Tol  ", .description = "  apa adanya "});
  EXPECT_EQ(p.name, "Jalan Tol");
  EXPECT_EQ(p.description, "  apa adanya ");
  EXPECT_EQ(p.id.size(), 32u);
  EXPECT_EQ(p.stakeholder_count(), 0u);
  EXPECT_EQ(p.created_at.unix_micros(), kStart);
  EXPECT_EQ(p.updated_at.unix_micros(), kStart + 1);
}

TEST(Project, RequiresAName) {
  try {
    Project p({.name = " \t "});
    FAIL() << "no failure";
  } catch (const ValidationError& error) {
    EXPECT_STREQ(error.what(), "name: nama proyek wajib diisi");
  }
}

TEST(Project, TakesGivenStakeholdersAsTheyAre) {
  const auto first = stakeholder("dup");
  const auto second = stakeholder("dup");
  // The constructor does not look for duplicate ids and keeps the same objects in the given order;
  // a null pointer is refused.
  const Project p({.name = "P", .stakeholders = {first, second}});
  ASSERT_EQ(p.stakeholder_count(), 2u);
  EXPECT_EQ(p.stakeholders[0], first);
  EXPECT_EQ(p.stakeholders[1], second);
  EXPECT_THROW(Project({.name = "P", .stakeholders = {nullptr}}), std::invalid_argument);
}

TEST(Project, AddStoresTheStakeholderItselfAndTouches) {
  sandikar_test::FakeClockScope scope(kStart);
  Project p({.name = "P"});
  const auto s = stakeholder("a");
  const Timestamp before = p.updated_at;
  EXPECT_EQ(p.add_stakeholder(s), s);
  EXPECT_GT(p.updated_at, before);
  EXPECT_EQ(p.get_stakeholder("a"), s);
  // Changes the object that the caller also holds, because the project stores the pointer and not
  // a copy.
  p.get_stakeholder("a")->influence = 1;
  EXPECT_EQ(s->influence, 1);
  // Influence 1 is low, and the default interest of 3 already counts as high.
  EXPECT_EQ(p.count_by_quadrant().at(Quadrant::KEEP_INFORMED), 1);
}

TEST(Project, DuplicateIdsFirstIsFoundAndReplacedAllAreRemoved) {
  Project p({.name = "P"});
  const auto first = p.add_stakeholder(stakeholder("dup", "first"));
  const auto second = p.add_stakeholder(stakeholder("dup", "second"));
  EXPECT_EQ(p.stakeholder_count(), 2u);
  EXPECT_EQ(p.get_stakeholder("dup"), first);

  const auto replacement = stakeholder("dup", "replacement");
  // Lookup and replacement stop at the first match, so the second duplicate stays where it is;
  // removal takes out both.
  p.replace_stakeholder(replacement);
  EXPECT_EQ(p.stakeholders[0], replacement);
  EXPECT_EQ(p.stakeholders[1], second);

  p.remove_stakeholder("dup");
  EXPECT_EQ(p.stakeholder_count(), 0u);
}

TEST(Project, ReplaceAndRemoveKeepTheOrderOfTheOthers) {
  Project p({.name = "P"});
  const auto a = p.add_stakeholder(stakeholder("a"));
  p.add_stakeholder(stakeholder("b"));
  const auto c = p.add_stakeholder(stakeholder("c"));
  const auto new_b = stakeholder("b", "new");
  p.replace_stakeholder(new_b);
  // Comparing vectors of shared pointers compares addresses, so this checks identity as well as
  // order.
  EXPECT_EQ(p.stakeholders, (std::vector{a, new_b, c}));
  p.remove_stakeholder("b");
  EXPECT_EQ(p.stakeholders, (std::vector{a, c}));
}

TEST(Project, MissingIdFailsAndChangesNothing) {
  sandikar_test::FakeClockScope scope(kStart);
  Project p({.name = "P"});
  p.add_stakeholder(stakeholder("abc"));
  // Taken after the successful add, so any later touch by a failing call would show up.
  const Timestamp updated = p.updated_at;
  const auto expect_not_found = [](auto operation, const char* text) {
    try {
      operation();
      FAIL() << "no failure";
    } catch (const NotFoundError& error) {
      EXPECT_STREQ(error.what(), text);
    }
  };
  // Ids are compared with their case, so ABC does not find abc.
  expect_not_found([&] { p.get_stakeholder("ABC"); }, "Stakeholder 'ABC' tidak ditemukan");
  expect_not_found([&] { p.remove_stakeholder("zz"); }, "Stakeholder 'zz' tidak ditemukan");
  expect_not_found([&] { p.replace_stakeholder(stakeholder("q")); },
                   "Stakeholder 'q' tidak ditemukan");
  EXPECT_EQ(p.updated_at, updated);
  EXPECT_EQ(p.stakeholder_count(), 1u);
}

TEST(Project, CountsEveryQuadrantInDeclarationOrder) {
  Project p({.name = "P"});
  const std::map<Quadrant, int> empty = p.count_by_quadrant();
  // A std::map iterates by key, so this order is that of the enumerators. Quadrants without
  // stakeholders are present with 0, which lets callers use at() without checking first.
  std::vector<std::pair<Quadrant, int>> in_order(empty.begin(), empty.end());
  EXPECT_EQ(in_order, (std::vector<std::pair<Quadrant, int>>{{Quadrant::KEY_PLAYER, 0},
                                                              {Quadrant::KEEP_SATISFIED, 0},
                                                              {Quadrant::KEEP_INFORMED, 0},
                                                              {Quadrant::MONITOR, 0}}));
  p.add_stakeholder(std::make_shared<Stakeholder>(StakeholderFields{.name = "a"}));
  const auto out_of_range = p.add_stakeholder(stakeholder("b"));
  // Written after construction, so no check refuses these values. 9 counts as high influence and 0
  // as low interest, which gives KEEP_SATISFIED, while the untouched 3 and 3 of the other
  // stakeholder give KEY_PLAYER.
  out_of_range->influence = 9;
  out_of_range->interest = 0;
  const auto counts = p.count_by_quadrant();
  EXPECT_EQ(counts.at(Quadrant::KEY_PLAYER), 1);
  EXPECT_EQ(counts.at(Quadrant::KEEP_SATISFIED), 1);
}

TEST(Project, EqualityComparesStakeholdersByValue) {
  const auto s = stakeholder("a");
  const Project p({.name = "P", .stakeholders = {s}});
  // Copying a project copies the pointers, so p and q share the same stakeholder at this point.
  Project q = p;
  // Puts an equal object at another address into q. The projects still compare equal, so the
  // values behind the pointers are compared, and the change below reaches q alone.
  q.stakeholders = {std::make_shared<Stakeholder>(*s)};
  EXPECT_EQ(p, q);
  q.stakeholders[0]->name = "other";
  EXPECT_NE(p, q);
}

}  // namespace
}  // namespace stakeholder_map::domain
