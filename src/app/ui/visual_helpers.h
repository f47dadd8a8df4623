#pragma once

#include <typeinfo>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/core/replace_image_and_text_data.h"
#include "app/ui/widgets/button_effects.h"
#include "engine/animation/tween.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"

namespace engine {
class ParticleSystem;
class RectTransform;
class Skeleton;
class Text;
}  // namespace engine

namespace app {

/// The colours of the texts below a greyed control, as they were before it was greyed.
struct OriginalColor {
    std::map<const engine::Text*, engine::Color> text;
    std::map<const engine::Text*, engine::Color> outline;
    std::map<const engine::Text*, engine::Color> shadow;
    /// The top and bottom of a text's gradient.
    std::map<const engine::Text*, std::pair<engine::Color, engine::Color>> gradient;
};

/// Greys a control out and back: its pictures take the grey material, its words turn white on a dark rim, and
/// un-greying gives back exactly what they had, however often it was greyed.
class PutGrey {
public:
    static constexpr float kButtonStrength = 0.5f;
    static constexpr float kSliderStrength = 0.46f;

    static void SetImagesToGray(float greyStrength, engine::Ref<engine::Node> imagesParent, bool includeInactive,
                                std::span<const engine::Ref<engine::Node>> shieldGameObject = {});
    static void SetImagesToNormal(engine::Ref<engine::Node> imagesParent, bool includeInactive);

    /// The grey material of a strength, made once.
    static engine::MaterialPtr Material(float greyStrength);
    static bool IsRecorded(const engine::Node& imagesParent);
};

/// Switches a ranking row between the player's own look and everyone else's.
class ReplaceImageAndText : public engine::Component {
public:
    void Self() { Apply(_Self); }
    void Other() { Apply(_Other); }
    /// The player's own look for the player's row, everyone else's for any other.
    void SelfOrOther(bool own) { Apply(own ? _Self : _Other); }

    void Fields(auto& field) {
        field("_Self", _Self);
        field("_Other", _Other);
    }

    ReplaceImageAndTextData _Self;
    ReplaceImageAndTextData _Other;

private:
    static void Apply(const ReplaceImageAndTextData& look);
};

/// Chains of clips on skeletons, at most one chain to a skeleton.
class SpineCommon {
public:
    using Completion = std::function<void(const std::string&)>;

    /// Plays `play[inxdex]` on track 0 and then, as each completes, the next; see the source for the counts.
    static void PlaySpine(engine::Ref<engine::Skeleton> anim, std::vector<std::string> play, bool loop, int inxdex,
                          std::function<void()> end, int playTime, int sceneIndex, Completion completion);
    /// Calls `action` with the track whenever a clip of the skeleton completes, until `UnRegister`.
    static void PlaySpineAddEvent(engine::Ref<engine::Skeleton> anim, std::function<void(int)> action);
    static void UnRegister(engine::Ref<engine::Skeleton> anim);
};

enum class WidthAdaptationMode { Scale = 0, SizeDelta = 1 };
ENGINE_ENUM_NAMES(WidthAdaptationMode, "Scale", "SizeDelta");

/// Fits a content panel into this rectangle, scaled to the tighter axis, and below the screen's top inset.
class Adapter : public engine::Component {
public:
    static constexpr float kDefaultMove = 45;

    void StartAdapter();

    void Fields(auto& field) {
        field("obj", obj);
        field("_WidthAdaptationMode", _WidthAdaptationMode);
        field("_HighAdaptationMode", _HighAdaptationMode);
        field("automatic", automatic);
        field("_TopAdapter", _TopAdapter);
        field("move", move);
    }

    engine::Ref<engine::RectTransform> obj;
    WidthAdaptationMode _WidthAdaptationMode = WidthAdaptationMode::Scale;
    WidthAdaptationMode _HighAdaptationMode = WidthAdaptationMode::Scale;
    bool automatic = true;
    bool _TopAdapter = true;
    float move = kDefaultMove;

private:
    void OnCreate() override;
    void OnFirstFrame() override;

    /// What the last fit left of the content's height, and how much of it went to the top inset.
    struct LastFit {
        float height = 0;
        float insetTaken = 0;
    };

    engine::Vec3 _PosV3{};
    std::optional<LastFit> lastFit;
};

/// A press that shrinks a button a little and a release that brings it back: the same as `ButtonEffects`, under the
/// name that other templates give it.
class ButtomEffects : public ButtonEffects {
public:
    void Fields(auto& field) { ButtonEffects::Fields(field); }
};

/// Hides an effect once the particle systems that were active below it at the start have all stopped.
class ParticleAutoHide : public engine::Component {
private:
    void OnFirstFrame() override;
    void Update() override;

    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
};

/// Shrinks the particle effects below it on screens narrower than 9:16.
class UIParticleScale : public engine::Component {
public:
    static constexpr float kDesignAspect = 9.0f / 16.0f;

    struct ScaleData {
        engine::Ref<engine::Node> transform;
        engine::Vec3 beginScale{1};
    };

private:
    void OnCreate() override;
    void OnFirstFrame() override;

    std::vector<ScaleData> scaleDatas;
};

/// Replaces the colours of a graphic with a vertical blend from `bottomColor` at its lowest vertex to `topColor` at
/// its highest, channel by channel in whole 8-bit steps.
class TextGradientUI : public engine::MeshEffect {
public:
    void ModifyMesh(std::vector<engine::Vertex>& triangles) override;
    bool ListInputs(engine::MeshInputs& inputs) const override {
        if (typeid(*this) != typeid(TextGradientUI)) return false;
        inputs << topColor << bottomColor;
        return true;
    }
    void Fields(auto& field) {
        field("topColor", topColor);
        field("bottomColor", bottomColor);
    }
    engine::Color topColor = engine::kWhite;
    engine::Color bottomColor = engine::kBlack;
};

}  // namespace app
