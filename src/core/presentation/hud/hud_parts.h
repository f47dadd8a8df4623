#pragma once

// The state of the in-level screen, one record for each of its concerns. What a record lists in `Fields` comes from the
// template "eui"; the rest is set as the level runs.

#include "core/board/enums.h"
#include "core/board/item_type.h"
#include "core/presentation/hud_types.h"
#include "engine/animation/curve.h"

namespace engine {
class Graphic;
class RectTransform;
class Shadow;
class Text;
}  // namespace engine

namespace core {
class OutlineExtension;
}

namespace core::hud {

/// One thing for each of `Normal`, `Hard` and `SuperHard`.
template <class T>
using ByDifficulty = Array<T, 3>;

struct Layout {
    void Fields(auto& field) {
        field("fixScaleTransforms", fixScaleTransforms);
        field("topOffsetRectTransforms", topOffsetRectTransforms);
        field("corners", corners);
    }

    List<Ref<Node>> fixScaleTransforms;                        ///< Shrunk on narrow screens.
    List<Ref<engine::RectTransform>> topOffsetRectTransforms;  ///< Moved out from under a notch.
    Array<Ref<Node>, 4> corners;                               ///< In the order of `EliminateSceneCorner`.
};

/// The texts whose rims take the colour of the level's difficulty.
struct Theme {
    void Fields(auto& field) {
        field("colors", colors);
        field("colorOutlines", colorOutlines);
        field("colorShadows", colorShadows);
        field("colorOutlineExtensions", colorOutlineExtensions);
    }

    ByDifficulty<Color> colors;
    List<Ref<engine::Text>> colorOutlines;
    List<Ref<engine::Shadow>> colorShadows;
    List<Ref<OutlineExtension>> colorOutlineExtensions;
};

/// Rectangles that rest on their anchors, and slide to and from the offsets that the template gives them.
struct SlideGroup {
    void Fields(auto& field) { field("rects", rects); }
    void RecordOffsets();
    /// 0 is at rest, 1 is all the way out.
    void Place(float amount) const;

    List<Ref<engine::RectTransform>> rects;
    List<Vec2> offsets;
};

struct StartShow {
    void Fields(auto& field) {
        field("group", group);
        field("curve", curve);
        field("speed", speed);
    }

    SlideGroup group;
    engine::Curve curve;
    float speed = 1;
};

/// One look of the moves counter.
struct CounterLook {
    void Fields(auto& field) {
        field("show", show);
        field("heartBeat", heartBeat);
        field("backgrounds", backgrounds);
    }
    void SetShown(bool shown) const;

    Ref<Node> show;
    Ref<Node> heartBeat;  ///< The parent of the copies of the number that pulse outwards.
    List<Ref<Node>> backgrounds;
};

struct MovesCounter {
    void Fields(auto& field) {
        field("nameTexts", nameTexts);
        field("normal", normal);
        field("coin", coin);
    }

    List<Ref<engine::Text>> nameTexts;
    CounterLook normal;
    CounterLook coin;

    Ref<engine::Text> text;
    Ref<engine::Animator> animator;
    Ref<Node> heartBeatRoot;
    List<Ref<engine::Animator>> heartBeatAnimators;
    List<Ref<engine::Text>> heartBeatTexts;
    int heartBeatIndex = 0;
    int shown = 0;  ///< Lags behind the moves while added ones are counted up.
    RoutineHandle adding;
};

struct TargetSlot {
    ItemType type = ItemType::None;
    int countDown = 0;     ///< Still to collect; for coins, collected.
    int preCountDown = 0;  ///< Promised by pieces in flight.
    int textCountDown = 0;
    float textTimeRemained = -1;
    Ref<Node> root;
    Ref<engine::Text> number;
    Ref<Node> hook;
    Ref<Node> ok;
};

struct TargetPanel {
    void Fields(auto& field) {
        field("root", root);
        field("nameTexts", nameTexts);
        field("layouts", layouts);
        field("panels", panels);
    }

    Ref<Node> root;
    List<Ref<engine::Text>> nameTexts;
    Array<List<Ref<Node>>, kMaxTargets> layouts;  ///< The slots for one goal, for two, and so on.
    ByDifficulty<Ref<Node>> panels;

    bool isSetUp = false;
    List<TargetSlot> slots;
    List<int> reportedCounts;  ///< Refilled for the automatic player in every frame.
};

struct Bonus {
    void Fields(auto& field) {
        field("root", root);
        field("number", number);
    }

    Ref<Node> root;
    Ref<engine::Text> number;
};

struct PropButton {
    void Fields(auto& field) {
        field("root", root);
        field("count", count);
    }
    bool HasFreeTime() const { return freeSeconds > 0; }

    Ref<Node> root;
    int count = 5;
    double freeSeconds = -1;  ///< Days of it are counted down in frames, which a float would lose.
    bool unlocked = true;
    Ref<engine::Text> freeSecondsText;
};

struct PropBar {
    void Fields(auto& field) {
        field("panels", panels);
        field("buttons", buttons);
        field("hammerAnimateHitDelay", hammerAnimateHitDelay);
        field("hammerAnimateTotalTime", hammerAnimateTotalTime);
        field("verticalHideShow", verticalHideShow);
    }
    PropButton& operator[](PropType type) { return buttons[static_cast<int>(type)]; }
    const PropButton& operator[](PropType type) const { return buttons[static_cast<int>(type)]; }

    ByDifficulty<Ref<Node>> panels;
    Array<PropButton, kPropTypeCount> buttons;
    float hammerAnimateHitDelay = 1.5f;
    float hammerAnimateTotalTime = 3;
    SlideGroup verticalHideShow;  ///< Makes way for the cannon.

    PropType selected = PropType::None;
};

/// A star on the bar, in its three states.
struct StarMark {
    void LightFirst() const;
    void LightSecond() const;

    Ref<Node> unlit;
    Ref<Node> first;
    Ref<Node> second;
};

struct StarBar {
    void Fields(auto& field) {
        field("root", root);
        field("rateGrowSpeed", rateGrowSpeed);
        field("star1rate", star1rate);
        field("star2rate", star2rate);
    }
    /// How far the bar should reach: 0 to 1 in the first tier, 1 to 2 in the second.
    float RateFor(const List<int>& scores, int score, int star, bool hasSecondTier) const;

    Ref<Node> root;
    float rateGrowSpeed = 1;
    float star1rate = 0.29074344f;
    float star2rate = 0.7101564f;

    Array<StarMark, 3> marks;
    Ref<engine::RectTransform> progressNormal;
    Ref<engine::RectTransform> progressHard;
    float currentRate = 0;
    RoutineHandle growing;
};

struct Bear {
    void Fields(auto& field) {
        field("root", root);
        field("idleRandomTime", idleRandomTime);
    }

    Ref<Node> root;
    float idleRandomTime = 16;
    Ref<engine::Skeleton> spine;
};

/// A button that slides in from the edge of the screen.
struct SettingButton {
    void Fields(auto& field) {
        field("button", button);
        field("position", position);
        field("showRateCurve", showRateCurve);
        field("hideRateCurve", hideRateCurve);
    }

    Ref<Node> button;
    Ref<Node> position;  ///< Marks where it stands when open.
    engine::Curve showRateCurve;
    engine::Curve hideRateCurve;
    float y = 0;
};

struct Settings {
    void Fields(auto& field) {
        field("unfoldButton", unfoldButton);
        field("foldPanel", foldPanel);
        field("foldButton", foldButton);
        field("hidePosition", hidePosition);
        field("music", music);
        field("sound", sound);
        field("exit", exit);
        field("showSpeed", showSpeed);
        field("hideSpeed", hideSpeed);
        field("gearAnimators", gearAnimators);
        field("hideExitButtonLevel", hideExitButtonLevel);
    }
    Array<SettingButton*, 3> Buttons() { return {&music, &sound, &exit}; }

    Ref<Node> unfoldButton;
    Ref<engine::Graphic> foldPanel;  ///< Darkens the board.
    Ref<Node> foldButton;
    Ref<Node> hidePosition;
    SettingButton music;
    SettingButton sound;
    SettingButton exit;
    float showSpeed = 2;
    float hideSpeed = 3;
    List<Ref<engine::Animator>> gearAnimators;
    int hideExitButtonLevel = 2;

    float hideX = 0;
    float showX = 0;
    float panelAlpha = 0;
    bool showing = false;
    RoutineHandle sliding;
};

}  // namespace core::hud
