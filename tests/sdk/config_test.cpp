/*
 * Checks how the client takes in its configuration, builds the URL and label from it, passes log
 * lines to handlers and masks bytes. The fixture gives each test a world and collects what is
 * logged, so most tests change the configuration or the log state and then compare the lines.
 * Values built from the configuration are kept, and a test has to ask for them again after a
 * change.
 */
#include <gmock/gmock.h>

#include "engine/scene/world.h"
#include "sdk/http_tools.h"

namespace sdk {
namespace {

using namespace OssiluneSdk;
using testing::ElementsAre;

class ConfigTest : public testing::Test {
protected:
    ConfigTest() {
        RegisterLogEventHandleFunc([this](std::string_view line) { log.emplace_back(line); });
    }

    engine::World world;
    std::vector<std::string> log;
};

TEST_F(ConfigTest, InitWithoutARecordLeavesTheClientAsItWas) {
    Init(nullptr);
    EXPECT_FALSE(IsInit());
    EXPECT_FALSE(GetSDKConfig());
    EXPECT_THAT(log, ElementsAre("### SDK config is null.Please set the config first."));
}

TEST_F(ConfigTest, InitMakesTheUrlAndTheLabelAndSaysWhatItKept) {
    const auto config = std::make_shared<SdkConfig>();
    // The label can be made before Init; fields not yet set appear as empty texts or 0.
    EXPECT_EQ(config->getBaseData(),
              R"({"version":"","platform":0,"userCategory":"","country":"","origin":"","campaign":""})");

    config->hostName = "example.org";
    config->port = 8443;
    config->InitHttpsProtocol(true);
    EXPECT_EQ(config->requestUrl, "https://example.org:8443/ossiluneServer/");

    config->version = "1.2.0";
    config->platformId = 2;
    config->channelId = 1;
    config->userCategory = "A";
    config->country = "DE";
    config->projectId = "p";
    Init(config);
    EXPECT_TRUE(IsInit());
    // The label leaves out the project and the channel, though both are set and logged.
    EXPECT_EQ(config->baseLabel,
              R"({"version":"1.2.0","platform":2,"userCategory":"A","country":"DE","origin":"","campaign":""})");
    EXPECT_THAT(log, ElementsAre("### SdkVersion:2.4.0", "### Request url:https://example.org:8443/ossiluneServer/",
                                 "### Project id:p", "### Game version:1.2.0",
                                 "### Language:", "### Res version:", "### PlatformID:2;ChannelID:1;UserCategory:A"));

    // A label is made anew only when asked for.
    config->origin = "ad\nnetwork";
    EXPECT_THAT(config->baseLabel, testing::Not(testing::HasSubstr("network")));
    refreshSdkConfig();
    // In a raw literal \n is two characters, so this expects the line break in its escaped JSON
    // form.
    EXPECT_THAT(config->baseLabel, testing::HasSubstr(R"("origin":"ad\nnetwork")"));
}

TEST_F(ConfigTest, LoggingGoesToEveryHandlerUntilItIsSwitchedOff) {
    int calls = 0;
    const auto count = [&calls](std::string_view) { ++calls; };
    // Dropping the returned subscription does not remove the handler: it is still called below.
    RegisterLogEventHandleFunc(count);
    const engine::Subscription second = RegisterLogEventHandleFunc(count);
    Log("### one");
    EXPECT_EQ(calls, 2);

    RemoveLogEventHandleFunc(second);
    SetLogStatus(false);
    Log("### two");
    SetLogStatus(true);
    Log("### three");
    // Two calls for "one", none for "two" while logging is off, and one for "three" from the
    // handler that is left.
    EXPECT_EQ(calls, 3);
    EXPECT_THAT(log, ElementsAre("### one", "### three"));
}

TEST(Mask, MaskingTwiceGivesTheBytesBack) {
    // The length is given because the text starts with a zero byte, which would otherwise end it.
    const std::string bytes("\x00\x5a\xff", 3);
    EXPECT_EQ(HttpTools::Encode(bytes, 0x5a), std::string("\x5a\x00\xa5", 3));
    EXPECT_EQ(HttpTools::Encode(HttpTools::Encode(bytes, 0x5a), 0x5a), bytes);
    EXPECT_EQ(HttpTools::Encode("", 0x5a), "");
}

}  // namespace
}  // namespace sdk
