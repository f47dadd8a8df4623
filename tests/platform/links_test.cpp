/*
 * Checks which links may be opened, and that an accepted one reaches the opener and the record
 * file while a refused one reaches neither. A launcher set by the test takes the place of the real
 * program, so nothing is started.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/host/native.h"
#include "engine/scene/world.h"
#include "platform/desktop.h"
#include "platform/links.h"

namespace {

namespace fs = std::filesystem;

TEST(OpeningLinks, OnlyWebPagesAndMailLinksWithoutSpacesOrControlsAreOpenable) {
    const std::pair<const char*, bool> cases[] = {
        {"https://zodoz-ivid.example/terms", true},
        {"http://zodoz-ivid.example/", true},
        {"mailto:support@zodoz-ivid.example?subject=Support%20request", true},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"https://", false},
        {"https://a.example/ --new-window", false},
        {"https://a.example/\nmailto:x", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& [url, openable] : cases) EXPECT_EQ(platform::IsOpenableLink(url), openable) << url;
}

TEST(OpeningLinks, TheOpenerGetsTheLinkAsOneArgumentAndEachOpeningIsRecorded) {
    const fs::path folder = fs::path(testing::TempDir()) / ("zodoz-links-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // Declared outside the block because the launcher fills it by reference and it is read after
    // the world has ended.
    std::vector<std::vector<std::string>> started;
    {
        const engine::World world({.draws = false});
        platform::InstallDesktopPlugins({.dataFolder = folder, .locale = "en_US.UTF-8"});
        platform::SetLinkLauncher([&started](const std::vector<std::string>& arguments) {
            started.push_back(arguments);
            return true;
        });
        const std::string mail = "mailto:support@zodoz-ivid.example?subject=a%20b";
        EXPECT_EQ(engine::Native::Call("UtilityPlugin", "openUrl", {mail}), "True");
        EXPECT_EQ(engine::Native::Call("UtilityPlugin", "openUrl", {"file:///etc/passwd"}), "False");
        // The launcher refers to a local variable of this test, so it is taken out before that
        // variable goes.
        platform::SetLinkLauncher(nullptr);
    }
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "mailto:support@zodoz-ivid.example?subject=a%20b"}));
    std::ifstream file(folder / std::string(platform::files::OpenedLinks));
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    const auto recorded = nlohmann::json::parse(line);
    EXPECT_EQ(recorded["url"], "mailto:support@zodoz-ivid.example?subject=a%20b");
    EXPECT_EQ(recorded["opened"], true);
    // One line for two calls: the refused link is not recorded.
    EXPECT_FALSE(std::getline(file, line));
    fs::remove_all(folder);
}

}  // namespace
