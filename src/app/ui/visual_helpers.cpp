/*
 * Changes how interface nodes look: greys controls and restores them, swaps a row's sprites and
 * colours, chains skeleton clips, fits a panel to its frame, and scales, hides or tints effects.
 * Greying and clip chains keep their state in records shared through the world, keyed by node or
 * skeleton, so a later call finds what an earlier one left. SetImagesToNormal needs the record
 * that SetImagesToGray made, and PlaySpine first takes off the previous chain.
 */
#include "app/ui/visual_helpers.h"

#include <memory>

#include "app/ui/text_effects.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/skeleton.h"
#include "engine/host/device.h"
#include "engine/scene/world.h"
#include "engine/ui/grey.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {
namespace {

using engine::Color;
using engine::Node;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// Brings channels of 0 to 255 into the range 0 to 1. It is a float so that 77 / kChannel gives
// about 0.3 and not an integer 0.
constexpr float kChannel = 255;
/// What a greyed control's words become: white, on a brownish-grey rim and a near-black shadow, under a cream top.
constexpr Color kGreyText = engine::kWhite;
constexpr Color kGreyOutline{77 / kChannel, 66 / kChannel, 66 / kChannel, 1};
constexpr Color kGreyShadow{29 / kChannel, 29 / kChannel, 29 / kChannel, 1};
constexpr Color kGreyGradientTop{253 / kChannel, 248 / kChannel, 211 / kChannel, 1};

/// The grey materials by strength and the greyed controls' colours, for the life of the world.
struct GreyRecords {
    std::map<float, engine::MaterialPtr> MaterialDic;
    std::map<const Node*, OriginalColor> OriginalColorDic;
};

/// The shadows that a chain of clips attached to each skeleton, so that a new chain can take them off.
struct SpineRecords {
    std::map<const engine::Skeleton*, std::vector<std::function<void()>>> m_UnRegisterEventActionsDic;
};

/// A text's outline: an outline effect beside it, or else its own rim when it has one.
struct TextOutline {
    explicit TextOutline(engine::Text& text) : text(text), effect(text.GetNode()->GetComponent<engine::Outline>()) {}

    bool Present() const { return effect || text.outlineWidth > 0; }
    Color Get() const { return effect ? effect->effectColor : text.outlineColor; }
    void Set(Color color) const { (effect ? effect->effectColor : text.outlineColor) = color; }

    engine::Text& text;
    Ref<engine::Outline> effect;
};

/// A text's first shadow-kind effect that is not its outline: a shadow, or one of the copy outlines.
Ref<engine::Shadow> ShadowOf(const engine::Text& text) {
    for (const auto& component : text.GetNode()->Components()) {
        auto* shadow = dynamic_cast<engine::Shadow*>(component.get());
        // The second cast keeps a text's outline from being taken for its shadow, which would
        // paint one effect with both colours.
        if (shadow && !dynamic_cast<engine::Outline*>(shadow)) return shadow;
    }
    return nullptr;
}

std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::nearbyint(engine::Clamp01(channel) * kChannel));
}

// Each colour is stored before it is overwritten. Outline, shadow and gradient get an entry only
// if the text has one.
void RecordAndGrey(engine::Text& text, OriginalColor& record) {
    record.text[&text] = text.color;
    text.color = kGreyText;
    if (const TextOutline outline(text); outline.Present()) {
        record.outline[&text] = outline.Get();
        outline.Set(kGreyOutline);
    }
    if (const Ref<engine::Shadow> shadow = ShadowOf(text)) {
        record.shadow[&text] = shadow->effectColor;
        shadow->effectColor = kGreyShadow;
    }
    if (const Ref<engine::VerticalGradient> gradient = text.GetNode()->GetComponent<engine::VerticalGradient>()) {
        record.gradient[&text] = {gradient->top, gradient->bottom};
        gradient->top = kGreyGradientTop;
    }
}

template <class Map>
const auto* Recorded(const Map& map, const engine::Text* text) {
    const auto found = map.find(text);
    return found == map.end() ? nullptr : &found->second;
}

// A text without an entry, such as one added since the greying, keeps the colours it has now.
void Restore(engine::Text& text, const OriginalColor& record) {
    if (const auto* color = Recorded(record.text, &text)) text.color = *color;
    if (const TextOutline outline(text); outline.Present())
        if (const auto* color = Recorded(record.outline, &text)) outline.Set(*color);
    if (const Ref<engine::Shadow> shadow = ShadowOf(text))
        if (const auto* color = Recorded(record.shadow, &text)) shadow->effectColor = *color;
    if (const Ref<engine::VerticalGradient> gradient = text.GetNode()->GetComponent<engine::VerticalGradient>())
        if (const auto* colors = Recorded(record.gradient, &text)) std::tie(gradient->top, gradient->bottom) = *colors;
}

float RectHeight(const engine::RectTransform& rect) {
    return rect.Size().y;
}

}  // namespace

ENGINE_COMPONENT(ReplaceImageAndText);
ENGINE_COMPONENT(Adapter);
ENGINE_COMPONENT(ButtomEffects);
ENGINE_COMPONENT(ParticleAutoHide);
ENGINE_COMPONENT(UIParticleScale);
ENGINE_COMPONENT(TextGradientUI);

engine::MaterialPtr PutGrey::Material(float greyStrength) {
    engine::MaterialPtr& material = engine::World::Shared<GreyRecords>().MaterialDic[greyStrength];
    if (!material) material = engine::Grey::Material(greyStrength);
    return material;
}

bool PutGrey::IsRecorded(const Node& imagesParent) {
    return engine::World::Shared<GreyRecords>().OriginalColorDic.contains(&imagesParent);
}

void PutGrey::SetImagesToGray(float greyStrength, Ref<Node> imagesParent, bool includeInactive,
                              std::span<const Ref<Node>> shieldGameObject) {
    Material(greyStrength);
    if (!imagesParent) return;
    // The shield list applies to this picture pass; the text passes below visit every text that
    // the walk finds.
    engine::Grey::Apply(*imagesParent, greyStrength, includeInactive, shieldGameObject);
    // Greying twice keeps the first record: the second would hold the grey colours.
    auto& records = engine::World::Shared<GreyRecords>().OriginalColorDic;
    if (records.contains(imagesParent.Get())) {
        for (const Ref<engine::Text>& text : imagesParent->GetComponentsInChildren<engine::Text>(includeInactive)) {
            OriginalColor ignored;
            RecordAndGrey(*text, ignored);
        }
        return;
    }
    // The entry is made even when no text is found, so IsRecorded answers true from here until
    // SetImagesToNormal.
    OriginalColor& record = records[imagesParent.Get()];
    for (const Ref<engine::Text>& text : imagesParent->GetComponentsInChildren<engine::Text>(includeInactive))
        RecordAndGrey(*text, record);
}

// Removes the grey material whether or not there is a record. Pass the includeInactive that greyed
// the control: texts outside this walk are not restored, and the record is erased all the same.
void PutGrey::SetImagesToNormal(Ref<Node> imagesParent, bool includeInactive) {
    if (!imagesParent) return;
    engine::Grey::Remove(*imagesParent, includeInactive);
    auto& records = engine::World::Shared<GreyRecords>().OriginalColorDic;
    const auto found = records.find(imagesParent.Get());
    if (found == records.end()) return;
    for (const Ref<engine::Text>& text : imagesParent->GetComponentsInChildren<engine::Text>(includeInactive))
        Restore(*text, found->second);
    records.erase(found);
}

// Null images, null texts and empty sprites are skipped, so a look may replace only part of a row.
// The outline colour goes to both the plain outline and an Outline8 ring.
void ReplaceImageAndText::Apply(const ReplaceImageAndTextData& look) {
    for (const auto& [image, replace] : look.ImageDic)
        if (image && replace.sprite) image->sprite = replace.sprite;
    for (const auto& [text, colors] : look.TextDic) {
        if (!text) continue;
        text->color = colors.textColor;
        if (const TextOutline outline(*text); outline.Present()) outline.Set(colors.outlineExColor);
        if (const Ref<Outline8> ring = text->GetNode()->GetComponent<Outline8>()) ring->effectColor = colors.outlineExColor;
        if (const Ref<engine::Shadow> shadow = ShadowOf(*text)) shadow->effectColor = colors.shadowColor;
    }
}

// Subscribes and files the matching remover under the skeleton. Calls add up: each action stays
// until UnRegister takes off all of them.
void SpineCommon::PlaySpineAddEvent(Ref<engine::Skeleton> anim, std::function<void(int)> action) {
    if (!anim) return;
    const engine::Subscription id = anim->completed.Add(engine::Action<int>::Unowned(std::move(action)));
    auto& removers = engine::World::Shared<SpineRecords>().m_UnRegisterEventActionsDic[anim.Get()];
    removers.push_back([anim, id] {
        if (anim) anim->completed.Remove(id);
    });
}

void SpineCommon::UnRegister(Ref<engine::Skeleton> anim) {
    auto& records = engine::World::Shared<SpineRecords>().m_UnRegisterEventActionsDic;
    const auto found = records.find(anim.Get());
    if (found == records.end()) return;
    // Moved out and erased before anything runs, so a remover that leads back here finds no entry
    // and cannot disturb the list being walked.
    const std::vector<std::function<void()>> removers = std::move(found->second);
    records.erase(found);
    for (const auto& remove : removers) remove();
}

// Starts one clip and lets its completion start the next by calling this again. Without loop,
// playTime counts the plays of the first clip, sceneIndex those of the second if playTime is 1,
// and later clips play once: clips a, b, c with inxdex 0, playTime 1 and sceneIndex 2 give a, b,
// b, c, then end. A playTime of 3 gives a, a, a, b, c; 0 or less repeats the clip until the chain
// is taken off. With loop, each clip plays once and end is called at every wrap to the first.
void SpineCommon::PlaySpine(Ref<engine::Skeleton> anim, std::vector<std::string> play, bool loop, int inxdex,
                            std::function<void()> end, int playTime, int sceneIndex, Completion completion) {
    // Comes before the checks, so a bad index still ends the old chain, without playing anything
    // or calling end.
    UnRegister(anim);
    if (!anim || inxdex < 0 || inxdex >= static_cast<int>(play.size())) return;
    anim->Play(0, play[static_cast<std::size_t>(inxdex)], false);
    const auto clips = std::make_shared<const std::vector<std::string>>(std::move(play));
    PlaySpineAddEvent(anim, [=](int track) {
        if (track != 0) return;
        const std::string& finished = (*clips)[static_cast<std::size_t>(inxdex)];
        if (completion) completion(finished);
        const int count = static_cast<int>(clips->size());
        int next = inxdex;
        int times = playTime;
        if (loop) {
            if (++next >= count) {
                if (end) end();
                next = 0;
            }
            times = 1;
        } else if (playTime == 1) {
            ++next;
            times = sceneIndex;
        } else if (playTime > 1) {
            --times;
        }
        if (next >= count) {
            // The chain is taken off before end is called, so that a new chain started by end is
            // not removed with it.
            UnRegister(anim);
            if (end) end();
            return;
        }
        PlaySpine(anim, *clips, loop, next, end, times, 1, completion);
    });
}

void Adapter::OnCreate() {
    // The home position, read before any fit moves the node. StartAdapter offsets from it, so
    // repeated fits do not creep downwards.
    _PosV3 = OwnNode().LocalPosition();
}

void Adapter::OnFirstFrame() {
    if (automatic) StartAdapter();
}

void Adapter::StartAdapter() {
    const Ref<engine::RectTransform> own = OwnNode().GetComponent<engine::RectTransform>();
    if (!obj || !own) return;
    Node& content = *obj->GetNode();
    // Fitting again starts from the content's current size, but gives back first what the last fit took off for the
    // top inset while the content still has the height that fit left, so that the inset is never taken off twice.
    if (lastFit && RectHeight(*obj) == lastFit->height)
        obj->SetSizeDelta(obj->SizeDelta() + Vec2(0, lastFit->insetTaken));
    engine::Layout::RebuildNow(content);
    engine::Layout::RebuildNow(OwnNode());

    const Vec2 size = own->Size();
    const Vec2 objSize = obj->Size();
    if (objSize.x <= 0 || objSize.y <= 0) return;
    const float wr = size.x / objSize.x;
    const float hr = size.y / objSize.y;
    float divisor = 1;
    // The smaller ratio sets the scale, so that the content fits on both axes. A 1080 x 1920 frame
    // with 1080 x 2400 content gives wr 1 and hr 0.8; the scale is 0.8, and in SizeDelta mode the
    // width grows by 1080 / 0.8 - 1080 = 270, so that 1350 at 0.8 fills 1080 again.
    if (wr >= hr) {
        content.SetLocalScale(Vec3(hr, hr, hr));
        if (_WidthAdaptationMode == WidthAdaptationMode::SizeDelta)
            obj->SetSizeDelta(obj->SizeDelta() + Vec2(size.x / hr - objSize.x, 0));
    } else {
        content.SetLocalScale(Vec3(wr, wr, wr));
        if (_HighAdaptationMode == WidthAdaptationMode::SizeDelta)
            obj->SetSizeDelta(obj->SizeDelta() + Vec2(0, size.y / wr - objSize.y));
        divisor = wr;
    }

    lastFit = LastFit{RectHeight(*obj), 0};
    const float top = engine::Screen::SafeInsets().top / divisor;
    if (top <= 0 || !_TopAdapter) return;
    // A move of 0 means no cap. With the default 45, an inset of 60 and wr 1, the height loses 45
    // and the node drops by 22.5.
    const float amount = move == 0 ? top : std::min(top, move);
    obj->SetSizeDelta(obj->SizeDelta() - Vec2(0, amount / wr));
    OwnNode().SetLocalPosition(_PosV3 - Vec3(0, amount / 2, 0));
    lastFit = LastFit{RectHeight(*obj), amount / wr};
}

void ParticleAutoHide::OnFirstFrame() {
    // Taken once: systems that become active later are not waited for.
    particleSystems = ActiveParticles(OwnNode());
}

void ParticleAutoHide::Update() {
    if (AllStopped(particleSystems)) OwnNode().SetActive(false);
}

// Inactive systems are included, so effects switched on later are scaled as well.
void UIParticleScale::OnCreate() {
    for (const Ref<engine::ParticleSystem>& system : OwnNode().GetComponentsInChildren<engine::ParticleSystem>(true))
        scaleDatas.push_back({system->GetNode(), system->GetNode()->LocalScale()});
}

void UIParticleScale::OnFirstFrame() {
    const Vec2 screen = engine::Screen::Size();
    const float aspect = screen.y > 0 ? screen.x / screen.y : kDesignAspect;
    // A 1080 x 2400 screen has aspect 0.45, and 0.45 / 0.5625 = 0.8; wider screens, and a screen
    // of height 0, keep 1.
    const float factor = aspect < kDesignAspect ? aspect / kDesignAspect : 1;
    for (const ScaleData& data : scaleDatas)
        if (data.transform) data.transform->SetLocalScale(data.beginScale * factor);
}

void TextGradientUI::ModifyMesh(std::vector<engine::Vertex>& triangles) {
    if (triangles.empty() || !IsActiveAndEnabled()) return;
    float bottom = triangles.front().position.y;
    float top = bottom;
    for (const engine::Vertex& vertex : triangles) {
        if (vertex.position.y > top) top = vertex.position.y;
        else if (vertex.position.y < bottom) bottom = vertex.position.y;
    }
    const float span = top - bottom;
    const auto channel = [](float low, float high, float t) {
        const float from = ToByte(low), to = ToByte(high);
        // Cut down, not rounded: from black to white, t = 0.5 gives 127.5 and so 127.
        return std::trunc(from + (to - from) * t) / kChannel;
    };
    for (engine::Vertex& vertex : triangles) {
        // A flat mesh has no span to divide by and takes bottomColor throughout.
        const float t = span > 0 ? engine::Clamp01((vertex.position.y - bottom) / span) : 0;
        vertex.color = {channel(bottomColor.r, topColor.r, t), channel(bottomColor.g, topColor.g, t),
                        channel(bottomColor.b, topColor.b, t), channel(bottomColor.a, topColor.a, t)};
    }
}

}  // namespace app
