#pragma once

#include <string_view>
#include <vector>

#include "engine/scene/fields.h"

namespace app {

/// Which layer node a form lives under. Popups get the mask and the opening animation.
enum class UIFormType { Normal = 0, Fixed = 1, PopUp = 2 };
ENGINE_ENUM_NAMES(UIFormType, "Normal", "Fixed", "PopUp");

/// `HideOther` hides every shown form while this one is shown.
enum class UIFormShowMode { Normal = 0, HideOther = 1 };
ENGINE_ENUM_NAMES(UIFormShowMode, "Normal", "HideOther");

/// The mask under a popup: clear but catching clicks, dark, dark, or none at all.
enum class UIFormLucenyType { Lucency = 0, Translucence = 1, ImPenetrable = 2, Pentrate = 3 };
ENGINE_ENUM_NAMES(UIFormLucenyType, "Lucency", "Translucence", "ImPenetrable", "Pentrate");

enum class UIFormNormalAnimation { None = 0, Enlarge = 1 };
ENGINE_ENUM_NAMES(UIFormNormalAnimation, "None", "Enlarge");

/// A form's settings, written in its template. A form without them has every field zero or false.
struct UIType {
    bool FixedHierarchy = false;  ///< Keeps its template's sorting order, and others are sorted without it.
    bool CloseDelete = false;     ///< Closing it destroys it; closing or destroying everything spares it.
    UIFormType UIForms_Type = UIFormType::Normal;
    UIFormShowMode UIForms_ShowMode = UIFormShowMode::Normal;
    UIFormLucenyType UIForm_LucencyType = UIFormLucenyType::Lucency;
    UIFormNormalAnimation UIForm_NormalAnimation = UIFormNormalAnimation::None;

    void Fields(auto& field) {
        field("FixedHierarchy", FixedHierarchy);
        field("CloseDelete", CloseDelete);
        field("UIForms_Type", UIForms_Type);
        field("UIForms_ShowMode", UIForms_ShowMode);
        field("UIForm_LucencyType", UIForm_LucencyType);
        field("UIForm_NormalAnimation", UIForm_NormalAnimation);
    }
};

/// The names that the root canvas template and the forms agree on.
namespace SysDefine {
inline constexpr std::string_view SYS_PATH_CANVAS = "Canvas";
inline constexpr std::string_view SYS_PATH_UIFORMS_CONFIG_INFO = "UIFormsConfigInfo";
inline constexpr std::string_view SYS_TAG_CANVAS = "_TagCanvas";
inline constexpr std::string_view SYS_TAG_UICAMERA = "_TagUICamera";
inline constexpr std::string_view SYS_NORMAL_NODE = "Normal";
inline constexpr std::string_view SYS_FIXED_NODE = "Fixed";
inline constexpr std::string_view SYS_POPUP_NODE = "PopUp";
inline constexpr std::string_view SYS_SCRIPTMANAGER_NODE = "_ScriptMgr";
inline constexpr std::string_view SYS_MASK_PANEL_NODE = "_UIMaskPanel";

// The mask's colours are black; only their opacity differs.
inline constexpr float SYS_UIMASK_LUCENCY_COLOR_RGB = 0;
inline constexpr float SYS_UIMASK_LUCENCY_COLOR_RGB_A = 0;
inline constexpr float SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB = 0;
inline constexpr float SYS_UIMASK_TRANS_LUCENCY_COLOR_RGB_A = 224.0f / 255;
inline constexpr float SYS_UIMASK_IMPENETRABLE_COLOR_RGB = 0;
inline constexpr float SYS_UIMASK_IMPENETRABLE_COLOR_RGB_A = 224.0f / 255;
}  // namespace SysDefine

/// A map by form name that is walked as the manager's tie-breaks expect: in the order of adding, except that an entry
/// added after removals takes the place of the one removed last.
template <class V>
class FormMap {
public:
    V* Find(std::string_view key) {
        for (Slot& slot : slots)
            if (slot.used && slot.key == key) return &slot.value;
        return nullptr;
    }
    bool Contains(std::string_view key) { return Find(key) != nullptr; }

    /// False, and nothing changes, when the key is there already.
    bool Add(std::string_view key, V value) {
        if (Contains(key)) return false;
        if (free.empty()) {
            slots.push_back({std::string(key), std::move(value), true});
        } else {
            slots[free.back()] = {std::string(key), std::move(value), true};
            free.pop_back();
        }
        ++count;
        return true;
    }

    bool Remove(std::string_view key) {
        for (std::size_t index = 0; index < slots.size(); ++index) {
            if (slots[index].used && slots[index].key == key) {
                slots[index] = {};
                free.push_back(index);
                --count;
                return true;
            }
        }
        return false;
    }

    void Clear() {
        slots.clear();
        free.clear();
        count = 0;
    }

    int Count() const { return count; }

    /// A copy of the entries in walking order, so that the walk may change the map.
    std::vector<std::pair<std::string, V>> Entries() const {
        std::vector<std::pair<std::string, V>> entries;
        for (const Slot& slot : slots)
            if (slot.used) entries.emplace_back(slot.key, slot.value);
        return entries;
    }

    /// Calls `visit(key, value)` for each entry in walking order, for walks that leave the map as it is.
    template <class Visit>
    void Walk(Visit&& visit) const {
        for (const Slot& slot : slots)
            if (slot.used) visit(slot.key, slot.value);
    }

private:
    struct Slot {
        std::string key;
        V value{};
        bool used = false;
    };

    std::vector<Slot> slots;
    std::vector<std::size_t> free;
    int count = 0;
};

}  // namespace app
