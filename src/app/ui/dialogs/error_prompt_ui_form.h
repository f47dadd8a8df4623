#pragma once

#include <memory>
#include <string>

#include "app/ui/animation.h"
#include "app/ui/base_ui_form.h"

namespace app {

/// The toast: a one-line message that rises and is gone after a second. A new one while it rises starts the rise
/// again with the new text.
class ErrorPromptUIForm : public BaseUIForm {
public:
    /// Shows text `id` with "{0}" replaced by `str` ("" when there is nothing to insert).
    void Init(int id, const std::string& str);
    /// The rise again with the text as it stands.
    void Init();
    /// The rise with the literal text `str`.
    void Init(const std::string& str);

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Text", _Text);
    }

    static constexpr float kRise = 300;
    static constexpr float kRiseSeconds = 1;

private:
    void Rise();
    engine::Ref<engine::Text> TextOf() const;

    /// The toast itself; its text and language label lie on it or below it.
    engine::Ref<engine::Node> _Text;
    std::weak_ptr<SequenceAnimation> sequenceAnimation;
};

}  // namespace app
