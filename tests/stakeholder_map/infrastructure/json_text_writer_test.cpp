/*
 * Drives JsonTextWriter call by call and compares its whole text, which pins the layout down to
 * the CRLF line ends. The calls open and close containers and hand over keys and values; commas,
 * line breaks and indentation come from the writer. The last two tests cover its buffer, first
 * growing and then handed from one writer to the next.
 */
#include "stakeholder_map/infrastructure/json_text_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace stakeholder_map::infrastructure {
namespace {

TEST(JsonTextWriter, LaysOutNestedContainersWithCrLfAndTwoBlankIndent) {
  JsonTextWriter writer(8);
  writer.begin_object();
  writer.key("n");
  writer.integer_value(-12);
  writer.key("empty");
  writer.begin_array();
  writer.end_array();
  writer.key("list");
  writer.begin_array();
  writer.begin_object();
  writer.key("tags");
  writer.begin_array();
  writer.string_value("a");
  writer.string_value("b");
  writer.end_array();
  writer.end_object();
  writer.begin_object();
  writer.end_object();
  writer.end_array();
  writer.end_object();
  EXPECT_EQ(writer.text(),
            "{\r\n"
            "  \"n\": -12,\r\n"
            "  \"empty\": [],\r\n"
            "  \"list\": [\r\n"
            "    {\r\n"
            "      \"tags\": [\r\n"
            "        \"a\",\r\n"
            "        \"b\"\r\n"
            "      ]\r\n"
            "    },\r\n"
            "    {}\r\n"
            "  ]\r\n"
            "}");
}

TEST(JsonTextWriter, EscapesOnlyQuotesBackslashesAndControlCharacters) {
  JsonTextWriter writer(8);
  using namespace std::string_literals;
  // The s suffix keeps the length, so the embedded \0 and the text after it reach the writer; a
  // plain C string would end at nul.
  writer.string_value("q\" b\\ n\n r\r t\t b\b f\f esc\x1b nul\0 del\x7f / \xc3\xa9 \xf0\x9f\x98\x80"s);
  EXPECT_EQ(writer.text(),
            "\"q\\\" b\\\\ n\\n r\\r t\\t b\\b f\\f esc\\u001b nul\\u0000"
            " del\x7f / \xc3\xa9 \xf0\x9f\x98\x80\"");
}

TEST(JsonTextWriter, GrowsPastItsFirstBufferKeepingWhatIsWritten) {
  JsonTextWriter writer(8);
  std::string expected = "[";
  writer.begin_array();
  for (int i = 0; i < 3; ++i) {
    // Lengths of 300000, 300001 and 300002 with a different letter each make a lost or shifted
    // stretch show up.
    const std::string text(300'000 + i, static_cast<char>('a' + i));
    writer.string_value(text);
    expected += (i == 0 ? "\r\n  \"" : ",\r\n  \"") + text + "\"";
  }
  writer.end_array();
  EXPECT_EQ(writer.text(), expected + "\r\n]");
}

TEST(JsonTextWriter, AReusedBufferHoldsOnlyTheNewText) {
  JsonTextWriter first(8);
  first.begin_array();
  first.string_value(std::string(100, 'a'));
  first.end_array();
  // The old text is longer than the new one, so leftovers in the handed-over buffer would show in
  // the comparison.
  JsonTextWriter second(std::move(first).take_buffer(), 8);
  second.begin_object();
  second.key("k");
  second.integer_value(-7);
  second.end_object();
  EXPECT_EQ(second.text(), "{\r\n  \"k\": -7\r\n}");
}

}  // namespace
}  // namespace stakeholder_map::infrastructure
