#include "app/ui/widgets/gold_name.h"

#include <algorithm>

#include "app/ui/peer_links.h"

namespace app {

ENGINE_COMPONENT(GoldName);

namespace {

/// The gold is laid out from the text's left edge, whatever the rectangle's own pivot.
constexpr engine::Vec2 kLeftMiddle{0, 0.5f};
/// What the shader finds in a vertex's normal.z where it draws a letter, rather than a rim around one.
constexpr float kLetter = 1;

}  // namespace

void GoldName::OnCreate() {
    if (_init) return;
    _init = true;
    SetUp();
    _adjust();
}

void GoldName::SetUp() {
    // The engine hands every vertex's free channels to the shader, so the canvas needs no extra one; `ModifyMesh`
    // fills them.
    _tRect = OwnNode().GetComponent<engine::RectTransform>();
    const engine::MaterialPtr shared = ui_links::LoadMaterial(kMaterial);
    _golaNameMat = shared ? shared->Copy() : nullptr;
    _txtComp = OwnNode().GetComponent<engine::Text>();
    if (_txtComp) _txtComp->SetMaterial(_golaNameMat);
}

void GoldName::_adjust() {
    if (!_tRect || !_golaNameMat) return;
    const engine::Vec2 pivot = _tRect->Pivot();
    _tRect->SetPivot(kLeftMiddle);
    const engine::Vec2 size = _tRect->Size();
    _golaNameMat->SetVector("_Border", {-size.x * pivot.x, size.x * (1 - pivot.x), -size.y * pivot.y,
                                        size.y * (1 - pivot.y)});
    const float range = size.x > 0 && _txtComp ? std::min(_txtComp->PreferredWidth() / size.x, 1.0f) : 1.0f;
    _golaNameMat->SetFloat("_Range", range);
    _golaNameMat->SetFloat("_ExtraRange", kExtraRange);
    _tRect->SetPivot(pivot);
}

void GoldName::ModifyMesh(std::vector<engine::Vertex>& triangles) {
    const engine::Color own = _txtComp ? _txtComp->color.Get() : engine::kWhite;
    for (engine::Vertex& vertex : triangles) {
        vertex.normal.x = vertex.position.x;
        vertex.normal.y = vertex.position.y;
        // Only the letters turn gold; the rim and the copies of an outline around them keep their own colour.
        vertex.normal.z = vertex.color == own ? kLetter : 0;
    }
}

void GoldName::SetText(const std::string& content) {
    SetUp();
    if (_txtComp) _txtComp->text = content;
    _adjust();
}

}  // namespace app
