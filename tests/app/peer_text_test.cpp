/*
 * Checks how peer names and longer chat lines are tidied before display. One table of inputs runs
 * through PeerName, and two further calls give PeerText a limit of 500. Letters and Acutes build
 * the long inputs, so the lengths in a case can be read as numbers.
 */
#include <gmock/gmock.h>

#include "app/ui/peer_text.h"

namespace app {
namespace {

/// `count` letters, then `tail`.
std::string Letters(int count, char letter, std::string_view tail = "") {
    std::string text(static_cast<std::size_t>(count), letter);
    text.append(tail);
    return text;
}

/// `count` acute accents, combined with the letter before them.
std::string Acutes(int count) {
    std::string marks;
    for (int i = 0; i < count; ++i) marks += "\u0301";
    return marks;
}

TEST(PeerText, ANameIsShownOnOneLineTheWayItIsReadAndCutWhereNoNameOfTheGameRuns) {
    const std::string fifteen = Letters(kLongestPeerName, 'W');
    const std::string cut = Letters(kLongestPeerName - 1, 'W', "\u2026");
    // With a limit of 15, 16 letters come out as 14 and an ellipsis, which takes the last place
    // itself. The emoji counts as two: after 13 letters it makes 15 and fits, after 14 it makes 16
    // and gives way whole to the ellipsis.
    const struct {
        const char* what;
        std::string name;
        std::string shown;
    } kCases[] = {
        {"a name of the game's", "Jolly Jo", "Jolly Jo"},
        {"as long as a name may be", fifteen, fifteen},
        {"longer", Letters(kLongestPeerName + 1, 'W'), cut},
        {"ten thousand letters", Letters(10'000, 'W'), cut},
        {"mark-up is letters like any", "<b>&lt;</b>", "<b>&lt;</b>"},
        {"line breaks and controls", "a\nb\r\tc\x1b\u2028", "a b  c  "},
        {"a turned direction", "ab\u202ecd\u202c\u2067e", "abcde"},
        {"a mark that turns nothing stays", "a\u200bb\u200f", "a\u200bb\u200f"},
        {"a letter outside the first plane counts twice", Letters(13, 'x', "\U0001F984"),
         Letters(13, 'x', "\U0001F984")},
        {"and is never cut in half", Letters(14, 'x', "\U0001F984"), Letters(14, 'x', "\u2026")},
        {"bytes of no letter", "bad\xff", "bad\uFFFD"},
        {"marks that a script combines stay", "Vie\u0302\u0323t", "Vie\u0302\u0323t"},
        {"marks stacked past eight on a letter", "e" + Acutes(500) + "x", "e" + Acutes(8) + "x"},
        {"and on each letter anew", "a" + Acutes(9) + "b" + Acutes(3), "a" + Acutes(8) + "b" + Acutes(3)},
        {"empty", "", ""},
    };
    for (const auto& test : kCases) {
        EXPECT_EQ(PeerName(test.name), test.shown) << test.what;
        // Shown text must pass through unchanged, so that tidying it twice never shortens a name
        // further.
        EXPECT_EQ(PeerName(test.shown), test.shown) << test.what << ", shown again";
    }
    EXPECT_EQ(PeerText(Letters(600, 'w'), 500), Letters(499, 'w', "\u2026"));
    // One letter and 499 marks just fit the limit of 500, so it is the cap on marks that removes
    // 491 of them.
    EXPECT_EQ(PeerText("z" + Acutes(499), 500), "z" + Acutes(8)) << "a chat line of marks keeps its letter's eight";
}

}  // namespace
}  // namespace app
