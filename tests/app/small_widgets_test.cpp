/*
 * Builds small node trees from YAML sketches, lets frames pass and checks what the interface
 * widgets then show, scale or send. The coin counters run in an app session with coins already
 * granted, the other widgets in a plain test world. Layout and input need frames to take effect,
 * so the tests step the world between a change and its check. Screen insets and the sound and shop
 * hooks are global state, which the tests that set them put back themselves.
 */
#include <gtest/gtest.h>

#include "app/core/game_data.h"
#include "app/core/message_center.h"
#include "app/ui/peer_links.h"
#include "app/ui/widgets/button_effects.h"
#include "app/ui/widgets/coin_columns.h"
#include "app/ui/widgets/flow_light.h"
#include "app/ui/widgets/gold_name.h"
#include "app/ui/widgets/safe_areas.h"
#include "app_session.h"
#include "engine/assets/templates.h"
#include "engine/host/device.h"
#include "engine/host/input.h"
#include "engine/ui/pointer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/world_test.h"

namespace {

using app::GameData;
using app::GameDataEnum;
using engine::Ref;

/// The coin counters of the home screen and of a level, on a canvas.
constexpr std::string_view kCounters = R"(
_counter_text:
  RectTransform: {size: [140, 44]}
  Text: {text: "?"}
_counter_button:
  RectTransform: {size: [60, 60]}
  Image: {}
  EventTriggerListener: {}
  Button: {}
counters:
  RectTransform: {}
  Canvas: {}
  children:
    home:
      RectTransform: {size: [230, 60]}
      position: [0, 300]
      MainCionColumn: {_Text: amount, _button: plus}
      children: {amount: {extends: _counter_text}, plus: {extends: _counter_button, position: [100, 0]}}
    level:
      RectTransform: {size: [230, 60]}
      position: [0, -300]
      LevelCionColumn: {_Text: amount, _button: plus}
      children: {amount: {extends: _counter_text}, plus: {extends: _counter_button, position: [100, 0]}}
)";

class CoinCounterSession : public AppSession {
protected:
    // The coins are granted before the counters are created, so 1000 is a starting value that they
    // show at once, not a change that they roll to. The short play at the end lets the new nodes
    // run before a test reads or taps them.
    CoinCounterSession() {
        GameData::GetInstance()->AddData(GameDataEnum::CION, 1000, "test");
        engine::Templates::Define(kCounters, "counters.yaml");
        counters = engine::Instantiate(engine::Templates::Require("counters"));
        Play(0.05);
    }
    std::string Shown(std::string_view counter) const {
        return counters->Find(counter)->Find("amount")->GetComponent<engine::Text>()->text;
    }
    // Press and release fall in different frames, with time played after both, so that the button
    // sees a whole tap. The point is the centre of the plus button on the screen, taken afresh at
    // each call.
    void TapPlus(std::string_view counter) {
        const engine::Vec2 at = engine::Pointer::ScreenRect(*counters->Find(counter)->Find("plus")).Center();
        engine::Input::Press(at);
        Play(0.05);
        engine::Input::Release(at);
        Play(0.05);
    }

    Ref<engine::Node> counters;
};

TEST_F(CoinCounterSession, ACounterShowsTheCoinsAtOnceAndRollsToEachGrant) {
    EXPECT_EQ(Shown("home"), "1000");
    EXPECT_EQ(Shown("level"), "1000");
    GameData::GetInstance()->AddData(GameDataEnum::CION, 500, "gift", true);
    // The roll from 1000 to 1500 is caught on its way: a quarter of a second in, the text must lie
    // between 1100 and 1400, a wide window that does not depend on the exact curve. After 0.55
    // seconds in all it must have arrived.
    Play(0.25);
    const int halfway = std::stoi(Shown("home"));
    EXPECT_GT(halfway, 1100);
    EXPECT_LT(halfway, 1400);
    Play(0.3);
    EXPECT_EQ(Shown("home"), "1500");
    EXPECT_EQ(Shown("level"), "1500");

    // A counter that is gone hears nothing more.
    counters->Find("level")->Destroy();
    // Time passes between the destroy and the next grant, so the grant finds the level counter
    // gone. The home counter must still roll from 1500 to 1501.
    Play(0.05);
    GameData::GetInstance()->AddData(GameDataEnum::CION, 1, "gift", true);
    Play(0.6);
    EXPECT_EQ(Shown("home"), "1501");
}

// The two counters share a look and a click sound but take different ways to the shop: the one in
// a level calls the shop opener with its own component name, the one at home sends a message that
// asks for the shop page.
TEST_F(CoinCounterSession, PlusOpensTheShopFromALevelAndTheShopPageAtHome) {
    std::vector<std::string> sounds, shops;
    int shopPages = 0;
    app::ui_links::SetUISoundListener([&](std::string_view name) { sounds.emplace_back(name); });
    app::ui_links::SetShopOpener([&](std::string_view entry, bool inLevel) {
        shops.push_back(std::string(entry) + (inLevel ? " in level" : ""));
    });
    app::Subscriptions heard;
    heard.Add(app::MainCionColumn::kShopPageMessage, app::ListenAs(&shopPages, "shop page", [&](const app::Payload&) {
                  ++shopPages;
              }));
    TapPlus("level");
    EXPECT_EQ(shops, std::vector<std::string>{"LevelCionColumn in level"});
    TapPlus("home");
    EXPECT_EQ(shopPages, 1);
    EXPECT_EQ(sounds, (std::vector<std::string>{"UI_Btn", "UI_Btn"}));
    // Both hooks are global and hold references to this test's local lists, so they must be
    // cleared before the test returns. A failed EXPECT does not leave the test early, so these
    // lines are still reached.
    app::ui_links::SetUISoundListener(nullptr);
    app::ui_links::SetShopOpener(nullptr);
}

class WidgetSession : public WorldTest {};

TEST_F(WidgetSession, AHeldButtonShrinksByItsStepAndSpringsBackOnRelease) {
    const Ref<engine::Node> button = Spawn(R"(
subject:
  RectTransform: {}
  Canvas: {}
  children:
    button:
      RectTransform: {size: [200, 100]}
      Image: {}
      ButtonEffects: {obj: face}
      children: {face: {scale: [1.2, 1.2, 1]}}
)")->Find("button");
    Step();
    const Ref<engine::Node> face = button->Find("face");
    const engine::Vec2 at = engine::Pointer::ScreenRect(*button).Center();
    engine::Input::Press(at);
    Step(5);
    // The step of 0.05 is subtracted on each axis, not multiplied: x goes from 1.2 to 1.15, where
    // a factor of 0.95 would give 1.14. The named child `face` shrinks, while the press lands on
    // the button itself.
    EXPECT_NEAR(face->LocalScale().x, 1.15f, 1e-4);
    EXPECT_NEAR(face->LocalScale().z, 0.95f, 1e-4);
    engine::Input::Release(at);
    Step(5);
    EXPECT_NEAR(face->LocalScale().x, 1.2f, 1e-4);
    EXPECT_NEAR(face->LocalScale().z, 1, 1e-4);
}

TEST_F(WidgetSession, TheTopOfTheSafeAreaIsMeasuredAtTheScreenHeightThatTheScaleDivides) {
    // A notch of 44 and a home bar of 34 on the 720 x 1280 screen: the home screen puts the top of its safe area at
    // 1.5 x 34 + 1202 = 1253 pixels, and a scale divides that height before it is measured in the row, which stands
    // 100 above the middle of the screen.
    engine::Screen::SetInsets(44, 34);
    const Ref<engine::Node> root = Spawn(R"(
subject:
  RectTransform: {}
  Canvas: {}
  children:
    row: {RectTransform: {size: [200, 50]}, position: [0, 100]}
)");
    Step();
    const Ref<engine::Node> row = root->Find("row");
    // The row's middle stands at 640 + 100 = 740 pixels, so the result is 1253 - 740 = 513 units
    // above it. With a scale of 2 it is 626.5 - 740 = -113.5, so a negative result is valid. A
    // scale of 0 gives the same result as 1.
    EXPECT_NEAR(app::GetTopSafeArea(*row, 1), 1253 - 740, 1e-3);
    EXPECT_NEAR(app::GetTopSafeArea(*row, 2), 1253 / 2.0f - 740, 1e-3);
    EXPECT_NEAR(app::GetTopSafeArea(*row, 0), 1253 - 740, 1e-3);
    engine::Screen::SetInsets(0, 0);
}

TEST_F(WidgetSession, WidgetsFitTheirReferenceWidthOrHeight) {
    struct Case {
        const char* component;
        float reference, own, margin, scale;
    };
    // The expected scale is reference / (own + margin). A row of 600 with a margin of 20 gives 700
    // / 620, about 1.13, which the width widget applies and the height widget holds at 1.
    const Case cases[] = {
        {"ScreenScaleSafeArea", 700, 600, 20, 700.0f / 620},  // too narrow: grows
        {"ScreenScaleSafeArea", 700, 680, 20, 1},             // already fits
        {"ScreenScaleSafeArea", 700, 760, 20, 700.0f / 780},  // too wide: shrinks
        {"ScreenScaleSafeAreaHight", 700, 600, 20, 1},        // heights only shrink
        {"ScreenScaleSafeAreaHight", 700, 720, 20, 700.0f / 740},
    };
    for (const Case& c : cases) {
        // Doubled braces come out of the formatter as single ones. Frame and row are squares, so
        // one sketch serves both the width and the height widget, and `../frame` leads from the
        // row to its sibling.
        const Ref<engine::Node> root = Spawn(fmt::format(R"(
subject:
  RectTransform: {{}}
  Canvas: {{}}
  children:
    frame: {{RectTransform: {{size: [{0}, {0}]}}}}
    row:
      RectTransform: {{size: [{1}, {1}]}}
      {2}: {{_Content: ../frame, _Num: {3}}}
)",
                                                         c.reference, c.own, c.component, c.margin));
        Step();
        EXPECT_NEAR(root->Find("row")->LocalScale().x, c.scale, 1e-5) << c.component << " " << c.own;
        // The tree is removed and a frame passes before the next case spawns its own under the
        // same names.
        root->Destroy();
        Step();
    }
}

TEST_F(WidgetSession, ASweepOfLightHoldsItsSettingsAndEndsOnThePlainPicture) {
    const Ref<engine::Node> image = Spawn(R"(
subject:
  RectTransform: {}
  Canvas: {}
  children:
    badge: {RectTransform: {size: [100, 100]}, Image: {}, FlowLight: {length: 0.8, skewRadio: -1}}
)")->Find("badge");
    Step();
    const auto light = image->GetComponent<app::FlowLight>();
    // Both settings in the sketch lie out of range: a length of 0.8 is cut to the most allowed and
    // a skew of -1 is raised to 0. The material gets the corrected length, but the image does not
    // wear that material until a sweep starts.
    EXPECT_EQ(light->length, app::FlowLight::kMostLength);
    EXPECT_EQ(light->skewRadio, 0);
    EXPECT_EQ(light->imageMat->GetFloat("_Lengthlitandlar"), app::FlowLight::kMostLength);
    EXPECT_FALSE(image->GetComponent<engine::Image>()->SharedMaterial());

    light->OnWaitAnim(0.5f);
    Step(10);
    EXPECT_EQ(image->GetComponent<engine::Image>()->SharedMaterial(), light->imageMat);
    EXPECT_GT(light->imageMat->GetFloat("_MoveTime"), 0);
    Step(25);
    EXPECT_FALSE(image->GetComponent<engine::Image>()->SharedMaterial());
}

TEST_F(WidgetSession, AGoldNameKnowsWhereItsTextLies) {
    const Ref<engine::Node> name = Spawn(R"(
subject:
  RectTransform: {}
  Canvas: {}
  children:
    name: {RectTransform: {size: [400, 50], pivot: [0.25, 0.5]}, Text: {fontSize: 30}, GoldName: {}}
)")->Find("name");
    const auto gold = name->GetComponent<app::GoldName>();
    gold->SetText("Captain Ann");
    const auto text = name->GetComponent<engine::Text>();
    EXPECT_EQ(text->text, "Captain Ann");
    ASSERT_TRUE(gold->_golaNameMat);
    EXPECT_EQ(text->SharedMaterial(), gold->_golaNameMat);
    // The border is the text's rectangle around its pivot: with a width of 400 and a pivot of 0.25
    // it runs from -100 to 300, and with a height of 50 and a pivot of 0.5 from -25 to 25. The
    // range is the share of that width which the text fills.
    EXPECT_EQ(gold->_golaNameMat->GetVector("_Border"), engine::Vec4(-100, 300, -25, 25));
    EXPECT_NEAR(gold->_golaNameMat->GetFloat("_Range"), text->PreferredWidth() / 400, 1e-5);
    EXPECT_EQ(name->GetComponent<engine::RectTransform>()->Pivot(), engine::Vec2(0.25f, 0.5f));

    const auto first = gold->_golaNameMat;
    gold->SetText("Ann");
    EXPECT_NE(gold->_golaNameMat, first);  // each name has a material of its own
}

}  // namespace
