#pragma once

#include <string_view>
#include <vector>

#include "app/ui/base_ui_form.h"

namespace app {

/// The waiting indicator over backend requests. Holders pair each `Show` with one `Close`; nested holders share one
/// indicator, which goes when the last lets go.
class GlobalLoadingUIForm : public BaseUIForm {
public:
    static void Show();
    static void Close();
    /// Lets go of every hold and closes the indicator.
    static void ResetUIForm();
    /// How many holders there are.
    static int ShowTimes();

    void Fields(auto& field) { BaseUIForm::Fields(field); }

protected:
    void OnDestroy() override;
};

/// A click blocker held by scripted sequences. Each holder raises it above every shown form; as holders let go it
/// goes back to the order it had under the one before, and it closes with the last.
class OccludeUIForm : public BaseUIForm {
public:
    /// `name` only labels the log line.
    static void Show(std::string_view name);
    static void Close(std::string_view name);
    static void ResetUIForm();
    static bool IsOcclude();
    /// The blocker's node, or null while nobody holds it.
    static engine::Ref<engine::Node> GetGameObject();
    static int ShowTimes();

    void Fields(auto& field) { BaseUIForm::Fields(field); }

protected:
    void OnDestroy() override;
};

}  // namespace app
