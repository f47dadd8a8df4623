/*
 * Plays a social network's sign-in on the desktop, with profiles kept in one JSON file and the
 * signed-in id in another. A login is answered by the sheet's buttons or at once by a scripted
 * answer, and both ways end in the function Answer, which closes the sheet, stores the session,
 * records the event and messages the game. Profiles live in the social folder and the session in
 * the data folder, so several games can share profiles and still be signed in separately.
 * InstallSocialSignIn has to run first, since it sets the folders and makes the node that Login
 * looks for.
 */
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/host/log.h"
#include "engine/host/native.h"
#include "engine/net/backend_settings.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "platform/desktop.h"
#include "platform/overlay.h"
#include "platform/records.h"

namespace platform {
namespace social_sign_in {

namespace fs = std::filesystem;
using engine::Native::Arguments;
using Json = nlohmann::ordered_json;

constexpr std::string_view kSheetTemplate = "Platform/SocialSignIn";
constexpr std::string_view kChannel = "facebook";
/// The profiles that the sheet lists, the newest first.
constexpr int kProfilesShown = 4;
// Counts letters, not bytes, so a name in UTF-8 may take more than twenty bytes.
constexpr std::size_t kLongestName = 20;
constexpr int kAvatars = 8;

enum class Answer { Sheet, Profile, Cancel, Error };

// Shared through the world by the native handlers and the sheet. An empty folder path means that
// nothing is read from or written to it, and a set sheet means that a login still waits for its
// answer.
struct SocialState {
    fs::path socialFolder;
    fs::path dataFolder;
    Answer answer = Answer::Sheet;
    std::string scriptedName;
    engine::Ref<engine::Node> sheet;
};

SocialState& State() {
    return engine::World::Shared<SocialState>();
}

/// A text member of a record read from a file, or the empty text where it is missing or no text.
std::string TextOf(const Json& record, std::string_view member) {
    const auto found = record.find(member);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

/// Every profile of this machine's social network, shared by the games of all data folders beside one another.
fs::path AccountsFile() {
    return State().socialFolder / std::string(files::SocialAccounts);
}
fs::path SessionFile() {
    return State().dataFolder / std::string(files::SocialSession);
}

// Keeps the order of the file, where ProfileNamed appends, so the newest profile comes last.
// Without a social folder the list is empty.
std::vector<Json> Profiles() {
    std::vector<Json> profiles;
    if (State().socialFolder.empty()) return profiles;
    const Json accounts = detail::ReadJsonFile(AccountsFile());
    if (const auto list = accounts.find("profiles"); list != accounts.end() && list->is_array())
        for (Json profile : *list) {
            // An entry without an id could not be signed in or found again, so it is passed over.
            if (!profile.is_object() || TextOf(profile, "id").empty()) continue;
            // The file is the user's to edit: a member that is no text counts as missing, as the readers take it.
            for (const char* member : {"name", "pictureUri"})
                if (profile.contains(member) && !profile[member].is_string()) profile.erase(member);
            profiles.push_back(std::move(profile));
        }
    return profiles;
}

// The id comes from the session file as it stands and may name a profile that is no longer there;
// isLogin and getProfileJson therefore look it up through Profile as well.
std::string SignedInId() {
    if (State().dataFolder.empty()) return {};
    return TextOf(detail::ReadJsonFile(SessionFile()), "signedIn");
}

// An empty id finds nothing, because Profiles lets no entry without an id through. That is how a
// signed-out player comes to have no profile.
std::optional<Json> Profile(std::string_view id) {
    for (const Json& profile : Profiles())
        if (profile.value("id", "") == id) return profile;
    return std::nullopt;
}

// The value() calls throw on a member of another type, so the profile has to come from Profiles,
// which erases such members, or be newly made. An empty error marks success.
Json ChannelUserInfo(const Json& profile, std::string_view error = {}) {
    return {{"error", error},
            {"name", profile.value("name", "")},
            {"id", profile.value("id", "")},
            {"pictureUri", profile.value("pictureUri", "")},
            {"channel", kChannel}};
}

/// A name as a profile may carry it: trimmed, without control characters, at most twenty letters.
std::string CleanName(std::string_view name) {
    std::string clean;
    std::size_t letters = 0;
    for (std::size_t i = 0; i < name.size() && letters < kLongestName; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Control characters are dropped before the count, so they use up none of the twenty
        // letters.
        if (c < 0x20 || c == 0x7f) continue;
        clean += static_cast<char>(c);
        // Bytes of the form 10xxxxxx continue a letter in UTF-8. A two-byte letter such as C3 A9
        // therefore counts once, at its first byte.
        if ((c & 0xc0) != 0x80) ++letters;
    }
    // A letter cut in the middle of its bytes goes whole.
    while (!clean.empty() && (static_cast<unsigned char>(clean.back()) & 0xc0) == 0x80) {
        std::size_t start = clean.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(clean[start]) & 0xc0) == 0x80) --start;
        const unsigned char lead = static_cast<unsigned char>(clean[start]);
        const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
        if (clean.size() - start == length) break;
        clean.resize(start);
    }
    // Spaces are trimmed after the limit has been applied, so leading ones count as letters. For "
    // Ann " first is 2 and the last letter is at 4, which leaves the 3 characters "Ann"; a name of
    // spaces alone becomes empty.
    const std::size_t first = clean.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return clean.substr(first, clean.find_last_not_of(' ') - first + 1);
}

/// The profile of that name, made when this machine has none yet.
Json ProfileNamed(const std::string& name) {
    // Names are compared exactly, so the same name typed again leads back to the same id, while
    // "ann" and "Ann" are two profiles.
    std::vector<Json> profiles = Profiles();
    for (const Json& profile : profiles)
        if (profile.value("name", "") == name) return profile;
    std::random_device source;
    // Two 32-bit numbers, each padded to eight hexadecimal digits, give an id of "local-" and
    // sixteen digits. Pictures go round from head1 to head8: with 9 profiles already there, 9 % 8
    // + 1 gives head2.
    const Json made = {{"id", fmt::format("local-{:08x}{:08x}", source(), source())},
                       {"name", name},
                       {"pictureUri", fmt::format("head{}", profiles.size() % kAvatars + 1)}};
    profiles.push_back(made);
    // The whole list is written again, without the entries that Profiles passed over. With no
    // social folder the profile is still returned but not kept, so the next login under that name
    // gets a new id.
    if (!State().socialFolder.empty()) detail::WriteJsonFile(AccountsFile(), {{"profiles", profiles}});
    return made;
}

// Shares its name with the enum. Answer::Cancel still means the enum, because a name before :: is
// looked up among types and namespaces, not functions.
void Answer(const Json& info) {
    SocialState& state = State();
    if (state.sheet) state.sheet->Destroy();
    // Cleared before the message goes out, because Login does nothing while a sheet is set.
    state.sheet = nullptr;
    // A refusal leaves the session file alone, so a player who cancels stays signed in as before.
    // On success the session is written before the message, so a receiver that then asks isLogin
    // finds the new id.
    if (info.value("error", "").empty() && !state.dataFolder.empty())
        detail::WriteJsonFile(SessionFile(), {{"signedIn", info.value("id", "")}});
    detail::Record(files::SocialEvents, {{"event", "login"}, {"id", info.value("id", "")}, {"error", info.value("error", "")}});
    engine::Native::SendMessage(std::string(SocialReceiver), "OnLoginCompletedEvent", info.dump());
}

void SignInAs(const std::string& name) {
    const std::string clean = CleanName(name);
    // An empty name gives no answer at all: the sheet stays open for another try.
    if (clean.empty()) return;
    Answer(ChannelUserInfo(ProfileNamed(clean)));
}

void Refuse(std::string_view error) {
    // Carries the same members as a successful answer, with empty texts, so the receiver reads one
    // shape in both cases.
    Answer(Json{{"error", error}, {"name", ""}, {"id", ""}, {"pictureUri", ""}, {"channel", kChannel}});
}

// The click handlers need an engine object as their owner, and this component is it.
class SocialSignIn : public engine::Component {
public:
    void ShowSheet() {
        SocialState& state = State();
        state.sheet = overlay::Show(kSheetTemplate);
        std::vector<Json> profiles = Profiles();
        // The file has the newest profile last and the sheet shows it first.
        std::reverse(profiles.begin(), profiles.end());
        for (int row = 0; row < kProfilesShown; ++row) {
            const std::string path = fmt::format("canvas/sheet/profiles/p{}", row);
            const engine::Ref<engine::Node> node = state.sheet->Find(path);
            if (!node) continue;
            // Rows beyond the list are hidden: with 2 profiles p0 and p1 show, and p2 and p3 do
            // not.
            node->SetActive(row < static_cast<int>(profiles.size()));
            if (row >= static_cast<int>(profiles.size())) continue;
            const std::string name = profiles[row].value("name", "");
            overlay::SetText(state.sheet, path + "/name", name);
            overlay::SetSprite(state.sheet, path + "/avatar", "ui/head/" + profiles[row].value("pictureUri", "head1"));
            // The handler keeps a copy of the name, not the profile, which is looked up again at
            // the click.
            overlay::OnClick(state.sheet, path, *this, [name] { SignInAs(name); });
        }
        overlay::OnClick(state.sheet, "canvas/sheet/create", *this, [] {
            // The sheet is taken from the state at the moment of the click, and each missing part
            // on the way to the input field makes the button do nothing.
            const engine::Ref<engine::Node> sheet = State().sheet;
            const engine::Ref<engine::Node> field = sheet ? sheet->Find("canvas/sheet/name") : nullptr;
            const auto input = field ? field->GetComponent<engine::InputField>() : nullptr;
            if (input) SignInAs(input->GetText());
        });
        overlay::OnClick(state.sheet, "canvas/sheet/cancel", *this, [] { Refuse("cancelled"); });
        overlay::BackPresses(state.sheet, "canvas/sheet/cancel");
    }
};
ENGINE_COMPONENT(SocialSignIn);

void Login() {
    SocialState& state = State();
    // A second login while the sheet is open gets no sheet of its own; the one answer to the open
    // sheet serves both.
    if (state.sheet) return;
    // A scripted answer stays in force for later logins until another command replaces it.
    switch (state.answer) {
        case Answer::Profile: return SignInAs(state.scriptedName);
        case Answer::Cancel: return Refuse("cancelled");
        case Answer::Error: return Refuse("The social network cannot be reached");
        case Answer::Sheet: break;
    }
    if (const auto node = engine::Node::FindInScene("_SocialSignIn"))
        if (const auto agent = node->GetComponent<SocialSignIn>()) agent->ShowSheet();
}

/// The other profiles of this machine and the bots that count the player among their friends.
Json Friends() {
    // Failures carry an empty data array too, so the receiver can read the list without checking
    // the error first.
    if (State().answer == Answer::Error) return {{"error", "The social network cannot be reached"}, {"data", Json::array()}};
    const std::string self = SignedInId();
    if (self.empty()) return {{"error", "not signed in"}, {"data", Json::array()}};
    Json data = Json::array();
    for (const Json& profile : Profiles())
        if (profile.value("id", "") != self) data.push_back({{"id", profile.value("id", "")}});
    // Bots are numbered from 1 up to and including the constant, and each id is the prefix
    // followed by the number.
    for (int bot = 1; bot <= engine::backend::kBotSocialFriends; ++bot)
        data.push_back({{"id", fmt::format("{}{}", engine::backend::kBotSocialIdPrefix, bot)}});
    return {{"error", ""}, {"data", data}};
}

std::string Script(const Arguments& arguments) {
    if (arguments.empty() || arguments[0].empty()) return "usage: social NAME|cancel|error|sheet";
    SocialState& state = State();
    const std::string& word = arguments[0];
    // The three command words are taken first, so a profile called "cancel" can be made on the
    // sheet but not by this command.
    state.answer = word == "sheet" ? Answer::Sheet : word == "cancel" ? Answer::Cancel : word == "error" ? Answer::Error : Answer::Profile;
    if (state.answer == Answer::Profile) {
        state.scriptedName = CleanName(word);
        if (state.scriptedName.empty()) return "a profile needs a name";
    }
    if (state.sheet && state.answer != Answer::Sheet) {
        state.sheet->Destroy();
        // Login returns at once while a sheet is set, so without this line the waiting login would
        // not get the scripted answer.
        state.sheet = nullptr;
        Login();
    }
    return {};
}

}  // namespace social_sign_in

void InstallSocialSignIn(const std::filesystem::path& dataFolder, const std::filesystem::path& socialFolder) {
    using namespace social_sign_in;
    SocialState& state = State();
    state.dataFolder = dataFolder;
    state.socialFolder = socialFolder;
    // The name has to match the one that Login searches for, or no sheet appears.
    engine::Node::Create("_SocialSignIn")->AddComponent<SocialSignIn>();
    engine::Native::Define(classes::Social, "isLogin", [](const Arguments&) {
        return std::string(Profile(SignedInId()) ? "True" : "False");
    });
    // The empty return value says nothing about the outcome, which reaches the game through
    // OnLoginCompletedEvent.
    engine::Native::Define(classes::Social, "login", [](const Arguments&) {
        Login();
        return std::string();
    });
    engine::Native::Define(classes::Social, "logout", [](const Arguments&) {
        // An empty object replaces the session, so SignedInId finds no member and returns empty
        // text. The profile itself stays in the accounts file.
        if (!State().dataFolder.empty()) detail::WriteJsonFile(SessionFile(), Json::object());
        detail::Record(files::SocialEvents, {{"event", "logout"}});
        return std::string();
    });
    engine::Native::Define(classes::Social, "getProfileJson", [](const Arguments&) {
        const std::optional<Json> profile = Profile(SignedInId());
        return profile ? ChannelUserInfo(*profile).dump() : std::string();
    });
    engine::Native::Define(classes::Social, "fetchFriendsData", [](const Arguments&) {
        engine::Native::SendMessage(std::string(SocialReceiver), "OnFetchFriendsDataCompletedEvent", Friends().dump());
        return std::string();
    });
    engine::Native::Define(classes::Script, "social", Script);
}

}  // namespace platform
