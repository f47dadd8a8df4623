/*
 * Runs a table of byte strings through ValidUtf8 and IsUtf8 and compares each with the text
 * expected after repair. One replacement character stands for each bad byte, not for each bad
 * sequence, so a surrogate written in three bytes gives three.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "engine/base/utf8.h"

namespace engine {
namespace {

TEST(Utf8, EachByteThatBeginsNoLetterBecomesTheReplacementCharacter) {
    const struct {
        const char* what;
        // A std::string with a given length can hold the nul of the last case.
        std::string text;
        std::string valid;
    } kCases[] = {
        {"empty", "", ""},
        {"letters of one to four bytes", "a\u00e9\u20ac\U0001F984", "a\u00e9\u20ac\U0001F984"},
        {"a stray continuation", "a\x80z", "a\uFFFDz"},
        {"a lead cut off at the end", "ab\xc3", "ab\uFFFD"},
        {"a lead followed by no continuation", "\xe2\x82z", "\uFFFD\uFFFDz"},
        {"bytes that never begin a letter", "\xff\xfe", "\uFFFD\uFFFD"},
        {"an overlong slash", "\xc0\xaf", "\uFFFD\uFFFD"},
        {"a surrogate", "\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a nul stays a letter", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& test : kCases) {
        EXPECT_EQ(ValidUtf8(test.text), test.valid) << test.what;
        // A text counts as valid exactly when repair would leave it as it is.
        EXPECT_EQ(IsUtf8(test.text), test.text == test.valid) << test.what;
        EXPECT_TRUE(IsUtf8(ValidUtf8(test.text))) << test.what;
        // What JSON refuses to write is exactly what is replaced.
        EXPECT_NO_THROW(nlohmann::json(ValidUtf8(test.text)).dump()) << test.what;
    }
}

}  // namespace
}  // namespace engine
