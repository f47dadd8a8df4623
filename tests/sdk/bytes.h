#pragma once

#include <sstream>
#include <string>

/// Bytes written out by hand: hexadecimal, and "'abc" for a short text with its marker.
inline std::string Bytes(const std::string& written) {
    std::string bytes;
    std::istringstream words(written);
    for (std::string word; words >> word;) {
        if (word[0] == '\'') {
            bytes += static_cast<char>(0xa0 + word.size() - 1) + word.substr(1);
        } else {
            for (std::size_t i = 0; i < word.size(); i += 2)
                bytes += static_cast<char>(std::stoi(word.substr(i, 2), nullptr, 16));
        }
    }
    return bytes;
}
