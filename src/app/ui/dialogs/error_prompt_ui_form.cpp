/*
 * Sets the toast's text from an id, from a literal or not at all, then starts the one rise whose
 * end closes the form.
 */
#include "app/ui/dialogs/error_prompt_ui_form.h"

#include "app/core/language/lauguage.h"
#include "app/ui/format_text.h"
#include "engine/ui/text.h"

namespace app {

ENGINE_COMPONENT(ErrorPromptUIForm);

engine::Ref<engine::Text> ErrorPromptUIForm::TextOf() const {
    return _Text ? _Text->GetComponentInChildren<engine::Text>(true) : nullptr;
}

void ErrorPromptUIForm::Init(int id, const std::string& str) {
    if (_Text)
        if (const auto label = _Text->GetComponentInChildren<Lauguage>(true)) label->SetLauguageID(id);
    // The pattern is read back from the text itself, so the id is set first: after an earlier call
    // the "{0}" there is already filled.
    if (const auto text = TextOf()) text->text = FormatText(text->text, str);
    Rise();
}

void ErrorPromptUIForm::Init() {
    Rise();
}

void ErrorPromptUIForm::Init(const std::string& str) {
    if (const auto text = TextOf()) text->text = str;
    Rise();
}

void ErrorPromptUIForm::Rise() {
    if (!_Text) return;
    _Text->SetLocalPosition({0, 0, 0});
    // Left running, the earlier rise would reach its own callback and close the form under the new
    // message.
    if (const auto rising = sequenceAnimation.lock()) rising->Kill();
    const auto sequence = SequenceAnimation::New();
    sequence->Append(ToolsAnimation::ToolDOLocalMove(_Text, {0, kRise, 0}, kRiseSeconds));
    sequence->AppendCallback([form = engine::Ref<ErrorPromptUIForm>(this)] {
        if (form) form->CloseUIForm(nullptr);
    });
    sequenceAnimation = sequence;
}

}  // namespace app
