/*
 * Checks the text that domain exceptions carry and which catch handlers take them.
 */
#include "stakeholder_map/domain/exceptions.hpp"

#include <gtest/gtest.h>

namespace stakeholder_map::domain {
namespace {

TEST(ValidationError, JoinsFieldAndMessageForTheUser) {
  const ValidationError error("scale", "harus berupa bilangan bulat");
  EXPECT_STREQ(error.what(), "scale: harus berupa bilangan bulat");
  EXPECT_EQ(error.field(), "scale");
  EXPECT_EQ(error.message(), "harus berupa bilangan bulat");
}

TEST(ValidationError, KeepsBothPartsUntrimmed) {
  // The parts are joined by a plain ": " even when the field is empty, and blanks inside either
  // part stay, hence the two blanks before the x.
  EXPECT_STREQ(ValidationError("", "pesan").what(), ": pesan");
  EXPECT_STREQ(ValidationError(" name ", " x ").what(), " name :  x ");
}

TEST(DomainError, TextIsTheMessageUnchanged) {
  EXPECT_STREQ(DomainError(" Belum ada proyek. ").what(), " Belum ada proyek. ");
  EXPECT_STREQ(NotFoundError("Stakeholder 'x' tidak ditemukan").what(),
               "Stakeholder 'x' tidak ditemukan");
}

TEST(DomainError, BaseHandlerCatchesBothSubclassesButNotTheOtherWay) {
  EXPECT_THROW(throw ValidationError("name", "m"), DomainError);
  EXPECT_THROW(throw NotFoundError("m"), DomainError);
  // Returns true if the error passes the inner handler and reaches the outer one. The auto
  // parameter keeps the argument's own type, so throwing the copy does not slice a NotFoundError
  // down to its base.
  const auto thrown_past_validation_handler = [](auto error) {
    try {
      try {
        throw error;
      } catch (const ValidationError&) {
        return false;
      }
    } catch (const DomainError&) {
      return true;
    }
  };
  EXPECT_TRUE(thrown_past_validation_handler(DomainError("m")));
  EXPECT_TRUE(thrown_past_validation_handler(NotFoundError("m")));
}

}  // namespace
}  // namespace stakeholder_map::domain
