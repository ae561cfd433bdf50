/*
 * Checks the conversion between a stakeholder record and the texts of its form, without any
 * window. form_texts_of() turns a record into texts; read_stakeholder_form() goes back, trimming
 * texts, splitting tags, mapping labels to enum members and reading scores through a Tcl
 * interpreter, and throws FormInputError at the first field it refuses. The helpers score() and
 * refusal() turn that exception into a value, so that results and messages can be compared from
 * tables.
 */
#include "stakeholder_map/presentation/dialogs/stakeholder_form.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tk/obj.hpp"

namespace {

using namespace stakeholder_map;
using namespace stakeholder_map::presentation::dialogs;
using application::StakeholderInput;

// A bare Tcl interpreter (no Tk, no display) for the toolkit's conversion
// messages.
class StakeholderFormTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each has its own interpreter. Tcl must be
  // initialized before one is created.
  StakeholderFormTest() {
    tk::initialize_tcl();
    interp_ = Tcl_CreateInterp();
  }
  ~StakeholderFormTest() override { Tcl_DeleteInterp(interp_); }

  // The score, or the message of the refusal.
  std::variant<int, std::string> score(const std::string& text) {
    // Only FormInputError is turned into a value; another exception would escape and fail the
    // test.
    try {
      return read_score(interp_, "influence", text);
    } catch (const FormInputError& error) {
      return std::string(error.what());
    }
  }
  std::string refusal(const StakeholderFormTexts& texts) {
    try {
      read_stakeholder_form(interp_, texts);
    } catch (const FormInputError& error) {
      return error.what();
    }
    // Stands for accepted input, so a test expecting a message fails if nothing was refused.
    return "";
  }
  // The texts of a default record with a name filled in: the smallest form that is accepted. Tests
  // start from it and spoil single fields.
  StakeholderFormTexts named(std::string name) {
    StakeholderFormTexts texts = form_texts_of(StakeholderInput{});
    texts.name = std::move(name);
    return texts;
  }

  Tcl_Interp* interp_;
};

// Begins with "influence" because score() passes that field name on to read_score().
const std::string OUT_OF_SCALE = "influence: harus di antara 1–5";

TEST_F(StakeholderFormTest, ScoresAreWholeNumbersWithinTheScale) {
  // Fractions are cut toward zero before the range is judged: 5.99 passes as 5, while -0.5 becomes
  // 0 and is refused. The range has to be judged before the value is narrowed: -4294967293 is 3 -
  // 2^32, whose low 32 bits are 3, a valid score. Text that is no number brings Tcl's own message
  // instead of the scale message.
  const std::vector<std::pair<std::string, std::variant<int, std::string>>> cases{
      {"4", 4},
      {"2.7", 2},
      {"5.99", 5},
      {" 3 ", 3},
      {"0x3", 3},
      {"1e0", 1},
      {"-0.5", OUT_OF_SCALE},  // cut toward zero: 0
      {"0", OUT_OF_SCALE},
      {"9", OUT_OF_SCALE},
      {"-3", OUT_OF_SCALE},
      {"inf", OUT_OF_SCALE},
      {"-inf", OUT_OF_SCALE},
      {"1e400", OUT_OF_SCALE},
      {"99999999999999999999", OUT_OF_SCALE},
      // Tcl's integer conversion wraps these to 3; they are far outside.
      {"-4294967293", OUT_OF_SCALE},
      {"-18446744073709551613", OUT_OF_SCALE},
      {"", "expected floating-point number but got \"\""},
      {"abc", "expected floating-point number but got \"abc\""},
      {"08", "expected floating-point number but got \"08\" (looks like invalid octal number)"},
      {"NaN", "floating point value is Not a Number"},
      {"[exec rm -rf ~]", "expected floating-point number but got \"[exec rm -rf ~]\""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(score(text), expected) << text;
}

TEST_F(StakeholderFormTest, TagsSplitAtCommasOnly) {
  // Blank pieces vanish, but duplicates stay and a semicolon or space does not split. The no-break
  // space and the ideographic space are trimmed like blanks; the right-to-left mark is not
  // whitespace and is kept.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"", {}},
      {" , ,, ", {}},
      {"media, pemerintah", {"media", "pemerintah"}},
      {"  a ,, b ,", {"a", "b"}},
      {"x, x", {"x", "x"}},
      {"a;b c, \u00a0d\u3000", {"a;b c", "d"}},
      {"😀,\u200fرسمي\u200f", {"😀", "\u200fرسمي\u200f"}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(split_tags(text), expected) << text;
  EXPECT_EQ(join_tags({}), "");
  EXPECT_EQ(join_tags({"a", "b, c"}), "a, b, c");
  // Joining does not escape commas, so a tag that contains one comes back as two.
  EXPECT_EQ(split_tags(join_tags({"a", "b, c"})), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(StakeholderFormTest, LabelsNameMembersOnlyExactly) {
  using domain::CommChannel;
  using domain::StakeholderType;
  // The match is exact in case and spacing, and the enumerator's own name does not count as a
  // label. Anything else gives the fallback passed as second argument.
  const std::vector<std::pair<std::string, StakeholderType>> types{
      {"Individu", StakeholderType::INDIVIDUAL},
      {"Kelompok", StakeholderType::GROUP},
      {"Organisasi", StakeholderType::ORGANIZATION},
      {"organisasi", StakeholderType::INDIVIDUAL},
      {"Organisasi ", StakeholderType::INDIVIDUAL},
      {"ORGANIZATION", StakeholderType::INDIVIDUAL},
      {"", StakeholderType::INDIVIDUAL},
  };
  for (const auto& [text, expected] : types) {
    EXPECT_EQ(member_with_label(text, StakeholderType::INDIVIDUAL), expected) << text;
  }
  EXPECT_EQ(member_with_label("Laporan tertulis", CommChannel::UNSET), CommChannel::LAPORAN);
  EXPECT_EQ(member_with_label("email", CommChannel::UNSET), CommChannel::UNSET);
  // The labels come in the order the form offers them, starting with the unset choice.
  EXPECT_EQ(labels_of<domain::CommFrequency>(),
            (std::vector<std::string>{"Belum diatur", "Harian", "Mingguan", "Bulanan",
                                      "Triwulanan", "Sesuai kebutuhan"}));
}

TEST_F(StakeholderFormTest, AnEmptyFormWithANameGivesTheDefaults) {
  const StakeholderFormTexts texts = form_texts_of(StakeholderInput{});
  EXPECT_EQ(texts.type_label, "Individu");
  EXPECT_EQ(texts.category_label, "Internal");
  EXPECT_EQ(texts.attitude_label, "Belum diketahui");
  EXPECT_EQ(texts.influence, "3");
  EXPECT_EQ(texts.frequency_label, "Belum diatur");
  EXPECT_EQ(texts.channel_label, "Belum diatur");
  // Only the name is given on the expected side, so every other member must read back as its
  // default.
  EXPECT_EQ(read_stakeholder_form(interp_, named("Ibu Siti")), StakeholderInput{.name = "Ibu Siti"});
}

TEST_F(StakeholderFormTest, TextsAreTrimmedAndInnerLinesKept) {
  StakeholderFormTexts texts = named(" \t Ibu  Siti\u00a0\n");
  texts.organization = "\u3000Dinas ";
  // The blank lines and blanks at both ends go, while the empty line and the tab between the two
  // text lines must survive.
  texts.notes = "\n\n  baris satu\n\n\tbaris dua  \n\n";
  texts.engagement_plan = " \n ";
  texts.type_label = "Kelompok";
  texts.influence = "2.7";
  texts.tags = "a, , b,";
  const StakeholderInput got = read_stakeholder_form(interp_, texts);
  // Trimming works on the ends only: the double space inside the name stays, and the trailing
  // no-break space and newline are gone.
  EXPECT_EQ(got.name, "Ibu  Siti");
  EXPECT_EQ(got.organization, "Dinas");
  EXPECT_EQ(got.notes, "baris satu\n\n\tbaris dua");
  EXPECT_EQ(got.engagement_plan, "");
  EXPECT_EQ(got.stakeholder_type, domain::StakeholderType::GROUP);
  EXPECT_EQ(got.influence, 2);
  EXPECT_EQ(got.tags, (std::vector<std::string>{"a", "b"}));
}

TEST_F(StakeholderFormTest, TheFirstWrongFieldIsReported) {
  // All three checked fields are wrong at first and are put right one after another, so each
  // message shows which field is looked at next.
  StakeholderFormTexts texts = named(" ");
  texts.influence = "abc";
  texts.interest = "";
  EXPECT_EQ(refusal(texts), "Nama stakeholder wajib diisi.");
  texts.name = "Budi";
  EXPECT_EQ(refusal(texts), "expected floating-point number but got \"abc\"");
  // A number outside the scale is reported before the empty interest, so influence is checked
  // completely, range included, before interest is read.
  texts.influence = "9";
  EXPECT_EQ(refusal(texts), OUT_OF_SCALE);
  texts.influence = "4";
  EXPECT_EQ(refusal(texts), "expected floating-point number but got \"\"");
  texts.interest = "0";
  EXPECT_EQ(refusal(texts), "interest: harus di antara 1–5");
}

TEST_F(StakeholderFormTest, ARecordComesBackAsItWasShown) {
  // Hostile texts are data: Tcl syntax, % fields, emoji, right-to-left
  // marks, a long text.
  const StakeholderInput record{
      .name = "[exec rm -rf ~] %W $env(HOME) {",
      .stakeholder_type = domain::StakeholderType::ORGANIZATION,
      .category = domain::StakeholderCategory::EXTERNAL,
      .attitude = domain::Attitude::BLOCKER,
      .organization = "Dinas 😀",
      .role = "\u200fمدير\u200f",
      .influence = 5,
      .interest = 1,
      .email = "a@b.c",
      .phone = "%d %%",
      .notes = std::string(10000, 'x') + "\nakhir",
      .tags = {"media", "😀 tag"},
      .engagement_plan = "rapat\n\tbulanan",
      .comm_frequency = domain::CommFrequency::SESUAI_KEBUTUHAN,
      .comm_channel = domain::CommChannel::WHATSAPP,
      .engagement_owner = "}",
  };
  // Holds for records in the shape that reading produces: texts without blanks at their ends, and
  // tags without commas. The right-to-left marks around the role are no blanks and so survive the
  // trimming.
  EXPECT_EQ(read_stakeholder_form(interp_, form_texts_of(record)), record);
}

}  // namespace
