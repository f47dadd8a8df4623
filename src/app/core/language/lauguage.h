#pragma once

#include "app/core/message_center.h"
#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace app {

/// A text label that shows a text by id in the current language and follows every switch of the language. It sits
/// a little higher or lower per language, so that each script lines up in its box.
class Lauguage : public engine::Component {
public:
    void Fields(auto& field) {
        field("lauguageID", lauguageID);
        field("unableSetHeight", unableSetHeight);
        field("comfitHright", comfitHright);
    }

    int LauguageID() const { return lauguageID; }
    /// Shows the text of `id` at once.
    void SetLauguageID(int id);
    void SetText();
    /// The handler of "Update_Lauguage": shows the text again and lines it up again.
    void UpdateLauguage();
    void SetLauguageHeight();

    /// The text id.
    int lauguageID = 0;
    /// Leaves the text where its template puts it.
    bool unableSetHeight = false;
    /// An extra shift upwards.
    float comfitHright = 0;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    /// Where the text stood before its first shift.
    std::optional<engine::Vec3> orgnicP3;
    Subscriptions subscriptions;
};

}  // namespace app
