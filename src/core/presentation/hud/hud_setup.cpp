/*
 * Builds the level's HUD, fits it to the screen and slides it in, then refreshes its changing
 * parts on every update. Initialize stores the manager and the UI camera before the steps that
 * read them, and Update does nothing until the manager is set. The helpers towards the end turn a
 * UI node's position into board coordinates, play sounds at a node and pick a look by difficulty;
 * the settings, star and goal code builds on them.
 */
#include "core/presentation/gaming_ui.h"

#include "core/controller/auto_player.h"
#include "core/controller/manager.h"
#include "core/presentation/text/outline_extension.h"
#include "engine/animation/animator.h"
#include "engine/animation/particle_system.h"
#include "engine/host/device.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace core {

ENGINE_COMPONENT(EliminateGamingUI);

namespace {

/// Gives a colour a new hue and leaves its opacity.
template <class Field>
void Recolor(Field& color, Color hue) {
    // The cast reads the field as a Color, so this works for a plain colour and for a field type
    // that wraps one.
    color = hue.WithAlpha(static_cast<const Color&>(color).a);
}

}  // namespace

// The length is multiplied by lengthOf1Pixel, so 80 at 0.5 gives 40. Each reference may be unset,
// and the image's height and the sprite's y scale are kept.
void EliminateGamingUI::FixTextLengthObject::FixLength(float length) const {
    const float scaled = lengthOf1Pixel * length;
    if (particleWithStartSize) particleWithStartSize->size = {scaled, scaled};
    if (particleWithShapeSize) particleWithShapeSize->shapeRadius = scaled;
    if (imageWithWidth) imageWithWidth->SetSizeDelta({scaled, imageWithWidth->SizeDelta().y});
    if (spriteWithXScale) spriteWithXScale->SetLocalScale({scaled, spriteWithXScale->LocalScale().y, 1});
}

// Has to run before Place, which reads one stored offset per rect. Clearing first keeps a second
// call from appending to the old offsets.
void hud::SlideGroup::RecordOffsets() {
    offsets.clear();
    for (const auto& rect : rects) offsets.push_back(rect->AnchoredPosition());
}

// Amount 1 puts a rect at its recorded offset and 0 at its anchored origin, so an offset of (0,
// 300) at 0.5 gives (0, 150).
void hud::SlideGroup::Place(float amount) const {
    for (int i = 0; i < rects.Count(); ++i) rects[i]->SetAnchoredPosition(offsets[i] * amount);
}

void EliminateGamingUI::Initialize(const List<EliminateTargetData>& targetData, int moveCount,
                                   Ref<EliminateManager> owner, Ref<engine::Camera> camera,
                                   Ref<EliminateCoverUI> cover) {
    manager = owner;
    uiCamera = camera;
    OwnNode().GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 0});
    engine::Canvas::RootOf(OwnNode())->Fit();  // The camera has only just been sized.

    // Comes before InitializeStar, which hides the star bar if this step has found a coin goal.
    InitialTargets(targetData);
    InitializeInteraction(moveCount);
    InitializeBonus();
    InitializeBear();
    InitialUIProps(cover);
    InitializeStar();
    InitializeSetting();
    FitScreen();
    ApplyDifficultyColor();
    Start(SlideIn());
}

void EliminateGamingUI::FitScreen() {
    // The canvas is always 1280 high, so on a screen narrower than 9:16 the panels shrink to fit across.
    const Vec2 screen = engine::Screen::Size();
    // This is close to the aspect ratio divided by 9/16. A 1080 by 2400 screen has ratio 0.45, and
    // 0.2 * 1.776 + 0.445 gives about 0.8; at 9:16 the result is 1.
    const float scale = std::clamp((screen.x / screen.y - 0.25f) * 1.776f + 0.445f, 0.445f, 1.0f);
    for (const auto& node : layout.fixScaleTransforms) node->SetLocalScale({scale, scale, 1});

    // The share of the screen above the safe area: 150 of 2400 pixels is 0.0625, or 80 of the
    // canvas's 1280 units. The drop is taken from the current position, so a second call would
    // lower the panels again.
    const float notch = engine::Clamp01((screen.y - engine::Screen::SafeArea().max.y) / screen.y);
    const Vec2 drop{0, notch * engine::Canvas::kReferenceHeight};
    for (const auto& rect : layout.topOffsetRectTransforms) rect->SetAnchoredPosition(rect->AnchoredPosition() - drop);
}

void EliminateGamingUI::ApplyDifficultyColor() {
    const auto difficulty = DifficultyIndex();
    if (!difficulty) return;
    const Color hue = theme.colors[*difficulty];
    for (const auto& text : theme.colorOutlines) Recolor(text->outlineColor, hue);
    for (const auto& shadow : theme.colorShadows) Recolor(shadow->effectColor, hue);
    for (const auto& outline : theme.colorOutlineExtensions) Recolor(outline->outlineColor, hue);
}

Routine EliminateGamingUI::SlideIn() {
    // Recorded after FitScreen has run, so the offset of a rect that it lowered includes the drop.
    startShow.group.RecordOffsets();
    props.verticalHideShow.RecordOffsets();
    // The rate falls from 1, so the curve is read from its right end. Place(0) after the loop
    // settles the group exactly, whatever the last frame left over.
    for (float rate = 1; rate > 0;) {
        startShow.group.Place(startShow.curve.Evaluate(rate));
        rate -= Time::Delta() * startShow.speed;
        co_await NextFrame();
    }
    startShow.group.Place(0);
    co_await NextFrame();
    if (AutoPlayer* player = AutoPlayer::Active()) player->StarAutoMatching();
}

void EliminateGamingUI::Update() {
    if (!manager) return;
    BearIdle();
    UpdatePropFreeSeconds();
    TargetCountTextChanging();
    ReportToAutoPlayer();
}

void EliminateGamingUI::ReportToAutoPlayer() {
    AutoPlayer* player = AutoPlayer::Active();
    if (!player) return;
    targets.reportedCounts.clear();
    for (const hud::TargetSlot& slot : targets.slots) targets.reportedCounts.push_back(slot.countDown);
    player->OnLevelProgress(moves.shown, targetItemType, targets.reportedCounts);
}

void EliminateGamingUI::EnableInteraction(bool enable) {
    enableInteraction = enable;
    if (enable) return;
    // During a tutorial the function button keeps its state even though interaction is off.
    if (!manager->ShouldTutoral()) ClearFunctionButtonState();
    SettingPanelForceHide();
}

void EliminateGamingUI::HideUI() {
    targets.root->SetActive(false);
}

Vec3 EliminateGamingUI::GetInteractionShowPosition() const {
    return ToBoard(moves.text->GetNode());
}

Vec3 EliminateGamingUI::GetBonusShowPosition() const {
    return ToBoard(bonus.root);
}

Vec3 EliminateGamingUI::GetCornerPosition(EliminateSceneCorner corner) const {
    if (corner == EliminateSceneCorner::None) return manager->baseCamera->ScreenToWorldPoint(Vec3(0));
    // None is 0 in the enum, so TopLeft, which is 1, takes index 0 and BottomRight index 3.
    return ToBoard(layout.corners[static_cast<int>(corner) - 1]);
}

Vec3 EliminateGamingUI::ToBoard(Ref<Node> node) const {
    // The UI and the board have separate cameras, so the position goes through screen space to get
    // from one world to the other.
    return manager->baseCamera->ScreenToWorldPoint(uiCamera->WorldToScreenPoint(node->Position()));
}

void EliminateGamingUI::PlaySoundAt(SoundType type, Ref<Node> node) const {
    manager->PlaySound(type, node->Position(), true, 0);
}

// The result indexes sets of three, so the difficulties other than NotSet have to be numbered 0 to
// 2. Callers take nullopt to mean that nothing is changed.
std::optional<int> EliminateGamingUI::DifficultyIndex() const {
    if (manager->levelDifficulty == LevelDifficulty::NotSet) return std::nullopt;
    return static_cast<int>(manager->levelDifficulty);
}

void EliminateGamingUI::ShowByDifficulty(const hud::ByDifficulty<Ref<Node>>& looks) const {
    const auto difficulty = DifficultyIndex();
    if (!difficulty) return;
    for (int i = 0; i < looks.Count(); ++i) looks[i]->SetActive(i == *difficulty);
}

void EliminateGamingUI::ShowByDifficulty(Ref<Node> parent, const hud::ByDifficulty<std::string_view>& paths) const {
    ShowByDifficulty({parent->Find(paths[0]), parent->Find(paths[1]), parent->Find(paths[2])});
}

}  // namespace core
