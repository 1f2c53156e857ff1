/*
 * Pins down the JSON helpers: number formatting, key order, tolerated comments, and errors that
 * come back as values instead of exceptions.
 */
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace bly {
namespace {

TEST(Json, FloatsWriteTheirShortestDigits) {
    Json document = Json::object();
    // Widened to a double, .1f would print as 0.10000000149011612. JsonNumber picks the double
    // with the shortest digits that still turns back into the same float.
    document["speed"] = JsonNumber(.1f);
    document["scale"] = JsonNumber(1e-7f);
    document["whole"] = JsonNumber(3.f);
    EXPECT_EQ(WriteJson(document), R"({"speed":0.1,"scale":1e-07,"whole":3.0})");
    EXPECT_EQ(static_cast<float>(JsonNumber(.3f)), .3f);
}

TEST(Json, ParsesCommentsKeepsOrderAndRefusesBadText) {
    const std::optional<Json> document = ParseJson("{ // the town\n \"z\": 1, \"a\": [true] /* done */ }");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->begin().key(), "z");

    std::string error;
    EXPECT_FALSE(ParseJson("{\"a\": }", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ParseJson(std::string(100000, '['), &error));  // Refused, not a blown stack.
    EXPECT_NE(error.find("deeper"), std::string::npos);
}

TEST(Json, WritingBadUtf8DoesNotThrow) {
    // The byte 0xC3 opens a two-byte UTF-8 sequence that never ends here. Writing must still give
    // text that parses.
    const Json text = std::string("caf\xc3");
    std::string written;
    EXPECT_NO_THROW(written = WriteJson(text));
    EXPECT_TRUE(ParseJson(written));
    EXPECT_EQ(WriteJson(Json{{"a", 1}}, 1), "{\n \"a\": 1\n}");
}

}  // namespace
}  // namespace bly
