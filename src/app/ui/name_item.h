#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/date_time.h"
#include "app/ui/base_item.h"

namespace engine {
class Text;
}

namespace app {

class TimeMgr;

/// A player's nickname on the text beside it: gold (`GoldName`) and outlined while that player is a VIP, plain
/// otherwise. The VIP look ends by itself when the VIP time runs out. Names are shown as they stand, never as mark-up.
class NameItem : public BaseItem {
public:
    static constexpr std::string_view kNameUpdateMessage = "Message_Name_Update";
    static constexpr int kNoTimer = -1;

    using BaseItem::Init;
    /// The player's own name, shown as `PeerName` gives it too.
    void Init() override;
    /// Another player's name, already decoded, with that player's VIP end time; shown as `PeerName` gives it.
    void Init(std::string_view name, DateTime vip);

    void Vip(std::string_view name);
    void VipTime(float delay, std::function<void()> action);
    void NameUpdate();
    void RemoveMessage();

    int TimeId() const { return _TimeId; }

    void Fields(auto& field) { field("_vipColor", _vipColor); }

    /// (252, 204, 42).
    engine::Color _vipColor{252 / 255.0f, 204 / 255.0f, 42 / 255.0f, 1};

protected:
    void OnDestroy() override;

private:
    /// The text's colour at the first `Init`, which the plain look always goes back to.
    engine::Color PlainColor(const engine::Text& text);
    void Plain(engine::Text& text, std::string_view name);
    void ClearTimer();

    int _TimeId = kNoTimer;
    /// The clock that holds the timer, which may be gone before this widget is.
    engine::Ref<TimeMgr> timers;
    std::optional<engine::Color> plainColor;
    /// Whether the name shows the VIP look now; a `GoldName` stays on the text after the look has gone.
    bool goldShown = false;
};

}  // namespace app
