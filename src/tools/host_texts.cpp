#include "tools/host_texts.h"

#include <utility>

namespace tools {
namespace {

constexpr std::pair<int, const char*> kHostTexts[] = {
    {171, "Goal"},
    {172, "Moves"},
    {512, "Hammer"},
    {514, "Sledgehammer"},
    {516, "Cannon"},
    {518, "Shuffle"},
    {532, "Tap any piece to smash it!"},
    {534, "Tap a piece to clear its row and column!"},
    {536, "Tap a piece to clear its column!"},
    {538, "Tap the board to mix it up!"},
    {539, "Free"},
    {541, "Tap to continue"},
};

}  // namespace

std::string HostText(int id) {
    for (const auto& [known, text] : kHostTexts)
        if (known == id) return text;
    return std::to_string(id);
}

std::vector<int> HostTextIds() {
    std::vector<int> ids;
    for (const auto& [id, text] : kHostTexts) ids.push_back(id);
    return ids;
}

}  // namespace tools
