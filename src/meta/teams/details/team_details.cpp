// The shared rules of the team details screens and the chat rows: logos, nicknames, member ranking and message ages.
#include "meta/teams/details/team_details.h"

#include <algorithm>
#include <charconv>

#include "app/core/json_record.h"
#include "app/ui/peer_links.h"
#include "app/ui/peer_text.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "meta/online/account.h"

namespace meta::teams {
namespace {

constexpr std::string_view kLogoPrefix = "Item";

/// The number of a shipped logo's name, or nothing: "Item" and a number from 1 to the count, no sign, no zeros ahead.
std::optional<int> ShippedLogoNumber(std::string_view logo) {
    if (!logo.starts_with(kLogoPrefix)) return std::nullopt;
    const std::string_view digits = logo.substr(kLogoPrefix.size());
    if (digits.empty() || digits.front() == '0') return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    if (number < 1 || number > kTeamLogoCount) return std::nullopt;
    return number;
}

/// The invariant culture's first level: which group a character falls in, then its place within it.
int NicknamePrimary(char c) {
    constexpr std::string_view kSymbols = "/+=";
    if (const auto at = kSymbols.find(c); at != std::string_view::npos) return static_cast<int>(at);
    if (c >= '0' && c <= '9') return 100 + (c - '0');
    if (c >= 'a' && c <= 'z') return 200 + (c - 'a');
    if (c >= 'A' && c <= 'Z') return 200 + (c - 'A');
    return 300 + static_cast<unsigned char>(c);
}

}  // namespace

std::string TeamLogoName(std::string_view logo) {
    return ShippedLogoNumber(logo) ? std::string(logo) : std::string(kTeamLogoFallback);
}

engine::Sprite TeamLogoSprite(std::string_view logo) {
    const std::string folder(kTeamLogoFolder);
    if (engine::Sprite shown = app::ui_links::LoadSprite(folder + TeamLogoName(logo))) return shown;
    return app::ui_links::LoadSprite(folder + std::string(kTeamLogoFallback));
}

std::string DecodedNickname(std::string_view base64) {
    return base64.empty() ? std::string() : app::PeerName(online::Base64Helper::Base64Decode(base64));
}

std::string DecodedNickname(const std::optional<std::string>& base64) {
    return DecodedNickname(std::string_view(base64.value_or("")));
}

bool NicknameTextLess(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t at = 0; at < common; ++at) {
        const int left = NicknamePrimary(a[at]), right = NicknamePrimary(b[at]);
        if (left != right) return left < right;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Equal but for case: the first difference decides, small before capital.
    for (std::size_t at = 0; at < common; ++at)
        if (a[at] != b[at]) return a[at] > b[at];
    return false;
}

int MemberCount(const sdk::Team& team) {
    return team.memberDictionary ? team.memberDictionary->Count() : 0;
}

std::vector<TeamQueryInfoData> SortedTeamMembers(const sdk::Team& team) {
    std::vector<TeamQueryInfoData> members;
    if (!team.memberDictionary) return members;
    members.reserve(team.memberDictionary->Count());
    for (const auto& [key, value] : *team.memberDictionary) {
        try {
            TeamQueryInfoData member = app::json::Parse<TeamQueryInfoData>(value.value_or(""));
            member.md5ID = key;
            members.push_back(std::move(member));
        } catch (const app::json::ReadError&) {
            engine::Log::Warning("team member left out: {}", key);
        }
    }
    std::ranges::stable_sort(members, [](const TeamQueryInfoData& a, const TeamQueryInfoData& b) {
        if (a.PlayerLevel != b.PlayerLevel) return a.PlayerLevel > b.PlayerLevel;
        if (a.weeklyHelps != b.weeklyHelps) return a.weeklyHelps > b.weeklyHelps;
        return NicknameTextLess(b.UserNickName, a.UserNickName);
    });
    return members;
}

std::int64_t TeamMsgAgeSeconds(std::int64_t createTime, app::DateTime serverTime) {
    // The message's time is its Unix seconds counted from 1970-01-01 08:00, the epoch as the UTC+8 clock reads it.
    constexpr std::int64_t kBackendOffsetSeconds = 8 * 3600;
    const std::int64_t stamped = createTime / 1000 + kBackendOffsetSeconds;
    const std::int64_t now = (serverTime.Ticks() - app::DateTime::kTicksAtUnixEpoch) / app::TimeSpan::kTicksPerSecond;
    return std::max<std::int64_t>(0, now - stamped);
}

TeamDetailsForms& DetailsForms() {
    return engine::World::Shared<TeamDetailsForms>();
}

}  // namespace meta::teams
