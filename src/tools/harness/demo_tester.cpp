// What the harness has for testers: a panel of controls and readouts, some keys, and the reward chest.

#include "engine/host/input.h"
#include "tools/harness/demo.h"
#include "tools/player/ai_matching.h"

namespace tools {

using namespace core;

namespace {

// Shared by both readouts, and also the divisor of the frame rate.
constexpr float kReadoutSeconds = 0.5f;
constexpr float kChestCooldown = 300;
// Where on the canvas the positions of the chest and of its flying copy count from.
constexpr Vec2 kChestOrigin{1920, 0};
// FlyChest works in positions counted from here, so both ends of the flight have this subtracted.
constexpr Vec2 kFlightOrigin{960, 540};
constexpr Vec2 kLandingOffset{20, 0};

// The text says that some move collects every goal; the inserted word turns it into a denial, in
// red.
void LogWhetherOneMoveWins() {
    const bool exists = Eliminate::Instance().ExistSomeReactionClearAllTarget();
    Log::Info("{}存在某个操作 收集 所有目标物", exists ? "" : "<color=red>不</color>");
}

// Takes any enum whose values run from 0 to 2 in the order of these names. The value is the index
// and is not checked, so a new state needs a name here.
std::string_view ExtentName(auto state) {
    return Array<std::string_view, 3>{"None", "Part", "Whole"}[static_cast<int>(state)];
}

}  // namespace

void EliminateDemo::ListenToTesterPanel() {
    tester.playerType->changed.Add(Bind([this](int index) { SetPlayerType(index); }));
    tester.autoTimce->editEnded.Add(
        Bind([](const std::string& text) { AIMatching::GetInstance()->AutoTestTimce(text); }));
    // A finished test leaves the game frozen.
    tester.autoMode->clicked.Add(Bind([] { Time::SetScale(1); }));
}

void EliminateDemo::ToggleTesterPanel() {
    tester.root->SetActive(!tester.root->ActiveSelf());
    // The automatic player can start or stop while the panel is hidden, so the toggle is set again
    // from its real state at each opening and closing.
    tester.autoMode->SetOn(AutoPlayer::Active() != nullptr);
}

void EliminateDemo::UpdateTesterPanel() {
    if (engine::Input::KeyPressed(engine::Key::Tab)) ToggleTesterPanel();
    if (engine::Input::KeyPressed(engine::Key{'q'})) LogWhetherOneMoveWins();
    // The cooldown runs down past zero once and then rests at -1. For example, 0.01 less a frame
    // of 0.016 gives -0.006, and the next frame makes that -1.
    chest.videoTimeCountDown = chest.videoTimeCountDown < 0 ? -1 : chest.videoTimeCountDown - Time::Delta();
}

void EliminateDemo::UpdateReadouts() {
    tester.timeCount += Time::Delta();
    if (tester.timeCount > kReadoutSeconds) {
        // OnFrameDrawn raises the count between readouts. It is divided by the nominal half
        // second, so 30 drawn frames read as FPS:60.
        tester.FPS->text = fmt::format("FPS:{:.0f}", static_cast<float>(tester.frameCount) / kReadoutSeconds);
        tester.frameCount = 0;
        tester.timeCount = 0;
    }

    // This one counts down instead of up, and the score is asked of the core twice a second rather
    // than at every frame.
    tester.scoreUpdatePeriod -= Time::Delta();
    if (tester.scoreUpdatePeriod <= 0) {
        tester.scoreUpdatePeriod = kReadoutSeconds;
        const ScoreInfo result = Eliminate::Instance().Score();
        tester.starCountText->text = fmt::format("[{0} 星] [分数 {1}]", result.star, result.score);
    }
}

void EliminateDemo::SetPlayerType(int index) {
    Eliminate::Instance().SetPlayerType(index);
}

void EliminateDemo::ShowCurrentTargetInfo() {
    const std::optional<TargetCurrentInfo> goals = Eliminate::Instance().GetCurrentTargetInfo();
    // Without goals to show, or with a result window open, nothing changes; HideAll would
    // otherwise take the result away.
    if (!goals || win.root->ActiveSelf() || lose.root->ActiveSelf()) return;
    HideAll();
    pre.root->SetActive(true);
    // The window is the one that offers a level, so its boosters and start button are hidden while
    // it serves as a reminder.
    pre.choices->SetActive(false);
    pre.title->text = fmt::format("Level {}", runningLevel.value_or(0));
    pre.goals->Show(goals->targetIcons, goals->targetCounts);
}

void EliminateDemo::OneStepDynamicStrategyPropInfor(const EliminateStrategyGeneratePropInforItem& infor) {
    // One call reports one step of the strategy: first its number, name, rehearsed state and real
    // state, then whether the pieces missed the request, then how many of each kind were made.
    Log::Info("第 <b>{0}</b> 步，策略 <b>{1}</b>， 预演状态 <b>{2}</b>， 实际生成状态 <b>{3}</b>", infor.step,
              infor.strategyName, ExtentName(infor.rehearsalState), ExtentName(infor.generateState));
    Log::Info("是否生成了比需求更高级别的道具？ {0}", infor.generateAdvanced);
    Log::Info("是否生成了比需求更底级别的道具？ {0}", infor.generateLower);
    Log::Info("是否生成的指定类型道具超出期望数量？ {0}", infor.generateExceed);
    Log::Info("实际生成的彩球数 = {0}", infor.generateExchangeNumber);
    Log::Info("实际生成的炸弹数 = {0}", infor.generateBombNumber);
    Log::Info("实际生成的横消数 = {0}", infor.generateHorizonNumber);
    Log::Info("实际生成的竖消数 = {0}", infor.generateVerticalNumber);
    Log::Info("实际生成的飞机数 = {0}", infor.generateMissileNumber);
    Log::Info("实际纯三消数 = {0}", infor.matchNumber);
}

// The reward chest

void EliminateDemo::HideChest() {
    chest.button->SetActive(false);
    chest.flyingCopy->SetActive(false);
}

void EliminateDemo::OpenVideoPropChest(Vec2 startPosition) {
    // A chest that is already out, or one opened less than the cooldown ago, makes this call do
    // nothing.
    if (chest.videoTimeCountDown > 0 || chest.button->ActiveSelf()) return;
    const float scale = chest.button->Parent()->WorldScale().x;
    // A button at (-100, 200) gives an end of (1840, 200), which is (880, -340) once the flight's
    // origin is taken off. The start is a screen point, so it is first divided by the canvas
    // scale: at scale 0.5, (480, 270) becomes (960, 540) and the flight starts at (0, 0).
    const Vec2 end = Vec2(chest.button->LayoutPosition()) + kChestOrigin + kLandingOffset;
    chest.button->SetActive(true);
    Start(FlyChest(startPosition / scale - kFlightOrigin, end - kFlightOrigin));
}

Routine EliminateDemo::FlyChest(Vec2 start, Vec2 end) {
    chest.flyingCopy->SetActive(true);
    // The rate grows by the frame's time, so the flight lasts one second. The copy disappears
    // before it reaches the exact end, where the button is already on show.
    for (float rate = 0; rate < 1; rate += Time::Delta()) {
        chest.flyingCopy->SetLayoutPosition({engine::Lerp(start, end, rate), 0});
        co_await NextFrame();
    }
    chest.flyingCopy->SetActive(false);
}

void EliminateDemo::PresentVideoProp() {
    const float scale = chest.button->Parent()->WorldScale().x;
    // The cooldown starts when the chest is opened, not when it appears.
    chest.videoTimeCountDown = kChestCooldown;
    chest.button->SetActive(false);
    // The core gets a screen point, so the canvas position is multiplied by the scale, the reverse
    // of what OpenVideoPropChest does with its start.
    Eliminate::Instance().PresentVideoProp({PrePropType::Bomb},
                                           (Vec2(chest.button->LayoutPosition()) + kChestOrigin) * scale);
}

}  // namespace tools
