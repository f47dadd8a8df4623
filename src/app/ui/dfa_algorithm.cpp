/*
 * Finds and masks listed words with a trie keyed by lower-case UTF-16 units. The word list and the
 * checked text pass through the same `Lowered` conversion, so both sides compare unit by unit.
 * `BuildFilter` must run before anything can match; until then the trie is an empty root. The
 * queries all rest on `LengthAt`, which walks the trie from one position, and the masked text is
 * turned back into UTF-8 at the end.
 */
#include "app/ui/dfa_algorithm.h"

#include <clocale>
#include <cwctype>

#include <locale.h>

#include "app/ui/peer_links.h"

namespace app {
namespace {

constexpr char16_t kReplacement = u'*';

/// The locale whose case rules cover the whole of Unicode, as the invariant culture's do.
locale_t CaseLocale() {
    // Created once and kept for the life of the program. If it can't be created, `ToLower` still
    // handles ASCII and leaves other characters as they are.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

char16_t ToLower(char16_t unit) {
    if (unit >= 0xd800 && unit <= 0xdfff) return unit;  // half of a pair: case rules do not reach it
    if (unit < 0x80) return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
    const locale_t locale = CaseLocale();
    if (!locale) return unit;
    const auto lowered = towlower_l(static_cast<wint_t>(unit), locale);
    // One unit in gives one unit out, so lowering never shifts a position; a result too big for
    // one unit is dropped for the original.
    return lowered <= 0xffff ? static_cast<char16_t>(lowered) : unit;
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte or a sequence cut off by the end becomes one U+FFFD, and reading
        // resumes at the next byte.
        const int length = byte < 0x80 ? 1 : byte >> 5 == 0x6 ? 2 : byte >> 4 == 0xe ? 3 : byte >> 3 == 0x1e ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) {
            out.push_back(u'\ufffd');
            ++i;
            continue;
        }
        // The mask strips the length bits. For C3 A9, 0xC3 & 0x1f is 3, and (3 << 6) | 0x29 is
        // 0xE9, "é".
        char32_t code = length == 1 ? byte : byte & (0x7f >> length);
        for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
        i += length;
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00. Such a character takes two
            // trie steps and counts as two in lengths.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xd800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xdc00 + (code & 0x3ff)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

std::string ToUtf8(const std::u16string& utf16) {
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xd800 && unit < 0xdc00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xdc00 &&
            utf16[i + 1] <= 0xdfff) {
            AppendUtf8(out, 0x10000 + ((unit - 0xd800) << 10) + (utf16[i + 1] - 0xdc00));
            ++i;
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string Lowered(std::string_view text) {
    std::u16string units = ToUtf16(text);
    for (char16_t& unit : units) unit = ToLower(unit);
    return units;
}

}  // namespace

void DFAAlgorithm::InitFilter() {
    BuildFilter(ui_links::CensorshipWords());
}

void DFAAlgorithm::BuildFilter(const std::vector<std::string>& words) {
    // Built aside and swapped in at the end, so an exception on the way leaves the earlier filter
    // in place.
    auto root = std::make_unique<TrieNode>();
    for (const std::string& word : words) {
        const std::u16string lowered = Lowered(word);
        TrieNode* node = root.get();
        for (std::size_t i = 0; i < lowered.size(); ++i) {
            std::unique_ptr<TrieNode>& child = node->children[lowered[i]];
            if (!child) child = std::make_unique<TrieNode>();
            // Marks the end without closing the branch, so "bad" and "badge" share nodes and both
            // match. The root is never marked, which is why an empty word adds nothing.
            if (i + 1 == lowered.size()) child->IsEnd = true;
            node = child.get();
        }
    }
    hashtable = std::move(root);
}

int DFAAlgorithm::LengthAt(const std::u16string& lowered, std::size_t beginIndex) const {
    int found = 0;
    const TrieNode* node = hashtable.get();
    for (std::size_t k = 0; beginIndex + k < lowered.size(); ++k) {
        const auto child = node->children.find(lowered[beginIndex + k]);
        if (child == node->children.end()) break;
        // The walk goes on after a match to find a longer one. With "bad" and "badge" listed,
        // "badger" gives 5, while "badgy" breaks at "y" and keeps 3.
        if (child->second->IsEnd) found = static_cast<int>(k) + 1;
        node = child->second.get();
    }
    return found;
}

int DFAAlgorithm::SensitiveWordsLength(std::string_view targetStr, int beginIndex) const {
    const std::u16string lowered = Lowered(targetStr);
    // The index counts units, not bytes: in "éa" the "a" is at 1.
    if (beginIndex < 0 || static_cast<std::size_t>(beginIndex) >= lowered.size()) return 0;
    return LengthAt(lowered, static_cast<std::size_t>(beginIndex));
}

bool DFAAlgorithm::IsSensitiveWords(std::string_view targetStr) const {
    const std::u16string lowered = Lowered(targetStr);
    for (std::size_t position = 0; position < lowered.size(); ++position)
        if (LengthAt(lowered, position) > 0) return true;
    return false;
}

std::string DFAAlgorithm::StringCheckAndReplace(std::string_view targetStr) const {
    std::u16string text = Lowered(targetStr);
    for (std::size_t position = 0; position < text.size();) {
        const int length = LengthAt(text, position);
        if (length == 0) {
            ++position;
            continue;
        }
        std::fill_n(text.begin() + static_cast<std::ptrdiff_t>(position), length, kReplacement);
        // Skips what was just masked, so matches don't overlap: with "ab" and "bc" listed, "abc"
        // becomes "**c".
        position += static_cast<std::size_t>(length);
    }
    return ToUtf8(text);
}

}  // namespace app
