#include "app/core/language/lauguage.h"

#include "app/core/language/language_mgr.h"
#include "engine/host/log.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"

namespace app {

ENGINE_COMPONENT(Lauguage);

namespace {

/// How far a line of each language sits from where its template puts it.
constexpr engine::Array<float, kLanguageCount> kLanguageShift = {{
    4,   // CN
    0,   // EN
    -3,  // TC
    -5,  // JP
    -6,  // KR
    -3,  // FR
    -3,  // DE
    -3,  // IT
    -3,  // ES
    -3,  // PT
    -3,  // RU
}};

}  // namespace

void Lauguage::OnCreate() {
    try {
        SetText();
        subscriptions.Add(kUpdateLanguageMessage, Listen(this, &Lauguage::UpdateLauguage));
        SetLauguageHeight();
    } catch (const std::exception& error) {
        engine::Log::Error("{}       多语言id：{} ({})", OwnNode().Name(), lauguageID, error.what());
    }
}

void Lauguage::OnDestroy() {
    subscriptions.Clear();
}

void Lauguage::SetLauguageID(int id) {
    lauguageID = id;
    SetText();
}

void Lauguage::SetText() {
    if (const engine::Ref<engine::Text> text = OwnNode().GetComponent<engine::Text>())
        LanguageMgr::GetInstance().ShowText(lauguageID, *text);
}

void Lauguage::UpdateLauguage() {
    SetText();
    SetLauguageHeight();
}

void Lauguage::SetLauguageHeight() {
    if (unableSetHeight) return;
    if (!orgnicP3) orgnicP3 = OwnNode().LocalPosition();
    const LanguageType device = LanguageMgr::GetSystemLanguage();
    engine::Log::Info("现在的语言是:{}", NameOf(device));
    if (device == LanguageType::EN) return;  // the templates are laid out for English
    const float shift = kLanguageShift[static_cast<int>(device)];
    OwnNode().SetLocalPosition(*orgnicP3 + engine::Vec3(0, comfitHright + shift, 0));
}

}  // namespace app
