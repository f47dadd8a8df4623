#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/board/table.h"
#include "core/presentation/hud_types.h"
#include "engine/render/texture.h"

namespace engine {
class Graphic;
class RectTransform;
class Text;
}  // namespace engine

namespace core {

class EliminateGridBackground;

/// The overlay above the board and the in-level screen: the tutorial's mask, bubble, hand and arrow; the mask around
/// the board while a booster is selected; the banner of a win; and the basket that brings boosters in.
class EliminateCoverUI : public Component {
public:
    /// Runs at the start of every page.
    void InitialCoverUI(Ref<EliminateManager> owner);
    void SetGamingUI(Ref<EliminateGamingUI> value) { gamingUI = value; }
    /// Goes back to the pool with its level: lets go of the masks drawn for the level, which the next one draws again
    /// before it shows them.
    void OnRelease();

    // The tutorial. `isTarget` means the goals, `isInteraction` the moves; otherwise it is about `propType`.

    /// A `contain` that is a number names one of the host's texts; an empty one shows no bubble.
    void ShowTutoral(std::string_view contain, Vec2 screenPosition, engine::RenderTexturePtr mask);
    /// Shows the host's text with that id, without darkening anything.
    void ShowTutoral(std::string_view contain, Vec2 screenPosition);
    void HideTutoral();
    /// The hand swipes in a direction, or taps for `None`.
    void ShowHand(Vec2 handScreenPosition, EliminateDirection moveDir);
    void ShowTutoralArrow(bool isTarget, bool isInteraction, PropType propType);
    void HideHandAndArrow();
    /// Shows the mask camera the shape of a part of the screen; the bear's for `None`.
    void ShowTutoralUIHole(bool isTarget, bool isInteraction, PropType propType);
    void HideTutoralUIHole();

    // Boosters

    /// Darkens all but the board's cells, and shows a copy of the button `propRoot` with its hint.
    void ShowPropMask(Ref<EliminateManager> owner, Ref<Node> propRoot, PropType propType);
    /// The same for the hammer, but only the cells that it can strike stay bright.
    void ShowPropHammerMask(Ref<EliminateManager> owner, Ref<Node> hammerRoot);
    void HidePropMask();
    /// Makes the copy of a button look like the real one.
    void UpdatePropShowState(PropType propType, Ref<Node> propTransform);
    void UpdatePropFreeSeconds(PropType propType, int seconds);
    void HammerButtonClicked();
    void HorizonButtonClicked();
    void VerticalButtonClicked();
    void ShuffleButtonClicked();

    // The win

    void PlayLevelCompleteAnimation(LevelDifficulty levelDifficulty);
    void OnLevelCompletePromptStartToHide() {}
    void OnLevelCompleteAnimaDone();
    void PlayTapToContinue();
    void HideTapToContinue();

    // The basket

    /// Brings a special piece to each of the cells that is given.
    void ShowBasket(Ref<EliminateManager> owner, bool shouldDelay, Ref<EliminateGrid> missleGrid,
                    Ref<EliminateGrid> bombGrid, Ref<EliminateGrid> exchangeGrid);
    void OnBasketShowDone();

    void Fields(auto& field) {
        field("coverCamera", coverCamera);
        field("tutoralMask", tutoralMask);
        field("hint", hint);
        field("holes", holes);
        field("handHook", handHook);
        field("handAnimator", handAnimator);
        field("tutoralArrow", tutoralArrow);
        field("arrowPositions", arrowPositions);
        field("propMask", propMask);
        field("propCopies", propCopies);
        field("levelCompleteGO", levelCompleteGO);
        field("tapToContinueGO", tapToContinueGO);
        field("tapToContinueLanguageID", tapToContinueLanguageID);
        field("basket", basket);
    }

    void Methods(auto& method) {
        method("HammerButtonClicked", &EliminateCoverUI::HammerButtonClicked);
        method("HorizonButtonClicked", &EliminateCoverUI::HorizonButtonClicked);
        method("VerticalButtonClicked", &EliminateCoverUI::VerticalButtonClicked);
        method("ShuffleButtonClicked", &EliminateCoverUI::ShuffleButtonClicked);
    }

private:
    struct Hint {
        void Fields(auto& field) {
            field("root", root);
            field("contains", contains);
        }

        Ref<Node> root;
        List<Ref<engine::Text>> contains;

        Ref<engine::RectTransform> panel;
        Vec2 originPanelSize{};
        int changeSizeCountDown = 0;
        List<Vec3> partPositions;  ///< Where the template puts the parts under `root`.
    };

    /// A node for each part of the in-level screen that the tutorial can talk about.
    struct ScreenParts {
        void Fields(auto& field) {
            field("target", target);
            field("interaction", interaction);
            field("props", props);
            field("otherwise", otherwise);
        }
        Ref<Node> Choose(bool isTarget, bool isInteraction, PropType propType) const;

        Ref<Node> target;
        Ref<Node> interaction;
        Array<Ref<Node>, kPropTypeCount> props;
        Ref<Node> otherwise;
    };

    struct PropMask {
        void Fields(auto& field) {
            field("root", root);
            field("grid", grid);
            field("gridRoot", gridRoot);
        }

        Ref<Node> root;
        Ref<Node> grid;  ///< What is copied for each cell.
        Ref<Node> gridRoot;

        List<Ref<EliminateGridBackground>> grids;
        int gridsUsed = 0;
        engine::RenderTexturePtr texture;
    };

    struct PropCopy {
        void Fields(auto& field) {
            field("button", button);
            field("hint", hint);
        }

        Ref<Node> button;
        Ref<Node> hint;
    };

    struct Basket {
        void Fields(auto& field) {
            field("root", root);
            field("pieces", pieces);
        }

        Ref<Node> root;
        Array<Ref<Node>, 3> pieces;  ///< The missile, the bomb and the colour ball.
        Array<Ref<EliminateGrid>, 3> grids;
    };

    void Update() override { FixHintInforPanelSize(); }

    // cover_tutoral.cpp
    void ShowHint(const std::string& text, Vec2 screenPosition);
    void FixHintInforPanelSize();
    /// Slides the bubble's parts back inside the safe area where they would reach beyond it, and leaves them where the
    /// template puts them otherwise.
    void KeepHintOnScreen();

    // cover_props.cpp
    void SetPropHintTexts();
    void ShowOnlyCopy(PropType propType);
    void RenderPropMask(Ref<EliminateManager> owner, const Board<bool>& uncovered);
    void InitialUIPropMaskGrids(Ref<EliminateManager> owner, const Board<bool>& uncovered);
    Ref<EliminateGridBackground> NewOneUIPropMaskGrid(Vec3 position);

    // cover_ui.cpp
    Routine MovePropToGrid();
    Vec3 MainToCoverPosition(Vec3 position) const;

    Ref<EliminateManager> manager;
    Ref<EliminateGamingUI> gamingUI;
    Ref<engine::Camera> coverCamera;

    Ref<engine::Graphic> tutoralMask;
    Hint hint;
    ScreenParts holes;
    Ref<Node> handHook;
    Ref<engine::Animator> handAnimator;
    Ref<Node> tutoralArrow;
    ScreenParts arrowPositions;

    PropMask propMask;
    Array<PropCopy, kPropTypeCount> propCopies;

    Ref<Node> levelCompleteGO;
    Ref<Node> tapToContinueGO;
    int tapToContinueLanguageID = 541;
    Basket basket;
};

}  // namespace core
