#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/core/date_time.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/assets/sprite.h"

namespace engine {
class Image;
}

namespace app {

/// An avatar picture in its frame: a cell of the avatar picker, the player's own avatar, or another player's.
/// Each entry point first drops what the widget listened to, so a reused widget never keeps reacting for its former
/// role.
class HeadItem : public BaseItem {
public:
    static constexpr std::string_view kHeadFolder = "Texture/Setting/Head/";
    static constexpr std::string_view kDefaultHead = "head7";
    static constexpr std::string_view kNormalFrame = "headRect1";
    static constexpr std::string_view kVipFrame = "headRect2";
    static constexpr std::string_view kSelectedMessage = "Message_Head_Selected";
    static constexpr std::string_view kPassUpdateMessage = "Messag_PassCheck_UpDate";

    using BaseItem::Init;
    /// A cell of the picker, offering the avatar `name`; highlighted when it is the player's.
    void Init(std::string_view name);
    void Init(const char* name) { Init(std::string_view(name)); }
    /// Given pictures of the avatars' folder.
    void Init(std::string_view spriteStr, std::string_view headRectSprite);
    /// The player's own avatar, with the red dot while the player has none when `redDot` is set.
    void Init(bool redDot);
    /// Another player's avatar, in the VIP frame while `vip` lies ahead.
    void Init(std::string_view name, DateTime vip);
    /// The player's own avatar in the VIP frame, for the VIP screens.
    void InitShowVip();

    void HeadUpdate();
    void Selected(const Payload& obj);

    /// Whether an avatar name from elsewhere may name a picture: "head" and digits only.
    static bool IsAvatarName(std::string_view name);
    /// The picture of an avatar or frame of the avatars' folder, or null when there is none.
    static engine::Sprite HeadSprite(std::string_view name);

    const std::string& OfferedName() const { return _name; }

    void Fields(auto& field) {
        field("_Selected", _Selected);
        field("_Head", _Head);
        field("_HeadRect", _HeadRect);
        field("_Tick", _Tick);
        field("_RedDot", _RedDot);
        field("_redDot", _redDot);
    }

    engine::Ref<engine::Node> _Selected;
    engine::Ref<engine::Image> _Head;
    engine::Ref<engine::Image> _HeadRect;
    engine::Ref<engine::Node> _Tick;
    engine::Ref<engine::Node> _RedDot;
    bool _redDot = false;

private:
    void RemoveMessage();
    void ShowHead(std::string_view name);
    void ShowFrame(bool vip);
    void ShowHighlight(bool on);
    void ShowRedDot(bool on);
    void OnTap();

    std::string _name;
};

/// The avatar picker: one cell for each child of its content, head1 first. Confirming closes it, runs the opener's
/// callback and saves the choice; closing discards it.
class HeadUIForm : public BaseUIForm {
public:
    void Init(std::function<void()> action);
    void OnClose() override;

    const std::string& Chosen() const { return _head; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_Btn", _Btn);
        field("_Content", _Content);
    }

    engine::Ref<engine::Node> _Close;
    engine::Ref<engine::Node> _Btn;
    engine::Ref<engine::Node> _Content;

private:
    void OnFirstFrame() override;
    void OnChosen(const Payload& obj);
    void Confirm();
    void CloseByButton();

    std::string _head;
    std::function<void()> _Action;
};

}  // namespace app
