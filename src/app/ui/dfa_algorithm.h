#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/service_mgr.h"

namespace app {

/// The filter of words that names and team texts may not hold, built once at start-up from the `Censorship` table.
/// Matching ignores case and nothing else: spaces, punctuation and digits must match. Positions and lengths count
/// UTF-16 units.
class DFAAlgorithm : public Service {
public:
    /// Builds the filter from the table, replacing any earlier one.
    void InitFilter();
    /// Builds it from a list of words; empty words add nothing.
    void BuildFilter(const std::vector<std::string>& words);

    /// True when a listed word begins anywhere in the text.
    bool IsSensitiveWords(std::string_view targetStr) const;
    /// The length of the longest listed word that begins at `beginIndex`; 0 when none does.
    int SensitiveWordsLength(std::string_view targetStr, int beginIndex) const;
    /// The text in lower case, with every found word's characters turned into asterisks.
    std::string StringCheckAndReplace(std::string_view targetStr) const;

private:
    struct TrieNode {
        std::map<char16_t, std::unique_ptr<TrieNode>> children;
        bool IsEnd = false;
    };

    int LengthAt(const std::u16string& lowered, std::size_t beginIndex) const;

    std::unique_ptr<TrieNode> hashtable = std::make_unique<TrieNode>();
};

}  // namespace app
