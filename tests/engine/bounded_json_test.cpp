/*
 * Checks the nesting limit put before the JSON parser: first the bracket count alone, then
 * parsing, where text that is too deep or malformed comes back as a discarded value.
 */
#include <gmock/gmock.h>

#include "engine/base/bounded_json.h"

namespace engine {
namespace {

// Opens and closes in balance: a depth of 2 gives [[]].
std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(BoundedJson, OnlyBracketsOutsideStringsCountTowardsTheDepth) {
    const struct {
        const char* what;
        std::string text;
        bool within;
    } kCases[] = {
        {"as deep as the limit", Nested(kDeepestJson), true},
        {"one deeper", Nested(kDeepestJson + 1), false},
        {"objects as arrays", R"({"a":)" + Nested(kDeepestJson, '{', '}') + "}", false},
        {"siblings side by side", Nested(kDeepestJson) + "," + Nested(kDeepestJson), true},
        {"brackets in a string", "[\"" + Nested(1000) + "\"]", true},
        {"an escaped quote keeps the string open", R"(["\")" + std::string(1000, '[') + "\"]", true},
        {"an escaped backslash closes it", R"(["\\")" + std::string(kDeepestJson, '['), false},
        {"closes without opens first", std::string(1000, ']') + std::string(kDeepestJson + 1, '['), false},
    };
    // An object around kDeepestJson others is one too deep. Leading closes must not take the count
    // below zero, or they would hide the opens after them.
    for (const auto& test : kCases) EXPECT_EQ(NestsWithin(test.text), test.within) << test.what;
}

TEST(BoundedJson, ADeepTextIsUnreadableAndAnyOtherReadsAsTheParserReadsIt) {
    EXPECT_TRUE(ParseBoundedJson<nlohmann::json>(Nested(100'000)).is_discarded());
    EXPECT_TRUE(ParseBoundedJson<nlohmann::ordered_json>("[1, 2").is_discarded());
    const auto deepest = ParseBoundedJson<nlohmann::ordered_json>(Nested(kDeepestJson));
    EXPECT_EQ(deepest, nlohmann::ordered_json::parse(Nested(kDeepestJson)));
    // Ordered JSON keeps b before a, so the dump can match the input exactly.
    EXPECT_EQ(ParseBoundedJson<nlohmann::ordered_json>(R"({"b":"[[[","a":[1]})").dump(), R"({"b":"[[[","a":[1]})");
}

}  // namespace
}  // namespace engine
