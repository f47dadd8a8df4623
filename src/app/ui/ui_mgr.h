#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/base_ui_form.h"
#include "engine/scene/node.h"

namespace app {

/// One step back: when `baseUIForm` closes itself, `action` reopens the form that handed over to it.
struct BackData {
    std::function<engine::Ref<BaseUIForm>()> action;
    engine::Ref<BaseUIForm> baseUIForm;
};

/// The form manager. It makes each form once from its template and caches it, shows forms under the root canvas's
/// three layer nodes, sorts each newly shown form 100 above the others, and keeps the back stack.
class UIMgr : public engine::Component {
public:
    /// The one manager, made with the root canvas on first use.
    static engine::Ref<UIMgr> GetInstance();

    /// Learns each form's template from the rows of `UIFormsConfigInfo` (`id` -> `files`), given as rows or as
    /// pointers to them. A repeated id keeps its first path; null does nothing.
    template <class Rows>
    void InitUIFormsPathData(const Rows* list) {
        if (!list) return;
        for (const auto& row : *list) {
            if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(row)>>) {
                if (row) AddFormPath(row->id, row->files);
            } else {
                AddFormPath(row.id, row.files);
            }
        }
    }
    void AddFormPath(std::string_view uiFormName, std::string_view path);

    /// Opens the form named after T.
    template <class T>
    engine::Ref<T> ShowUIForms() {
        return ShowUIForms<T>(engine::detail::ShortTypeName(typeid(T)));
    }
    /// Opens a form; null for an empty name or a form that cannot be made. A popup replays its opening each time.
    template <class T>
    engine::Ref<T> ShowUIForms(std::string_view uiFormName) {
        const engine::Ref<BaseUIForm> form = ShowForm(uiFormName);
        return form ? form->GetNode()->template GetComponent<T>() : nullptr;
    }
    engine::Ref<BaseUIForm> ShowForm(std::string_view uiFormName);

    void CloseUIForms(std::string_view uiFormName);
    /// Empties the back stack and closes every shown form; with `closeDelete`, those flagged `CloseDelete` stay.
    void CloseALLUIForms(bool closeDelete);
    /// Destroys the cached forms and forgets them, without hiding; with `closeDelete`, `CloseDelete` forms stay.
    void DestroyALLUIForms(bool closeDelete);
    /// Puts the form 100 above the other shown forms that are not `FixedHierarchy`.
    void ReviseSortOrder(engine::Ref<BaseUIForm> baseUIForm);

    engine::Ref<BaseUIForm> GetCurrentShowUIForm(std::string_view str);
    int ShowALLUIFormCount() const { return _DicALLUIForms.Count(); }
    int ShowCurrentUIFormsCount() const { return _DicCurrentShowUIForms.Count(); }
    /// The shown form with the highest order, the later one on a tie; forms below 0 never.
    engine::Ref<BaseUIForm> CurrentShowUIFormsTop();
    std::string CurrentShowUIFormsTopName();
    /// Whether `CurrentShowUIFormsTop` is shown by this name: asked in every frame, it copies no name.
    bool IsCurrentShowUIFormsTop(std::string_view uiFormName);
    engine::Ref<BaseUIForm> CurrentShowUIFormsTopPopUp();
    /// The shown forms' names, in the manager's order.
    std::vector<std::string> CurrentShowUIFormNames() const;
    /// Calls `visit(name, form)` for each shown form, in the order of `CurrentShowUIFormNames`, for walks that open
    /// and close nothing.
    template <class Visit>
    void WalkShownForms(Visit&& visit) const {
        _DicCurrentShowUIForms.Walk(visit);
    }
    engine::Ref<engine::Node> GetTraCanvasTransfrom() const { return _TraCanvasTransfrom; }

    /// The back key: `OnClose` of the top form.
    void ReturnKeyCloseUIForm();
    void PushStaCurrentUIForms(engine::Ref<BaseUIForm> baseUIForm, std::function<engine::Ref<BaseUIForm>()> action);
    /// Pops the top entry when it belongs to this form and runs it.
    void PopStaCurrentUIForms(engine::Ref<BaseUIForm> baseUIForm);
    int BackStackCount() const { return static_cast<int>(_StaCurrentUIForms.size()); }

private:
    using Form = engine::Ref<BaseUIForm>;

    void Setup();
    Form LoadFormsToAllUIFormsCatch(std::string_view uiFormName);
    Form LoadUIForm(std::string_view uiFormName);
    void PlayOpening(const Form& form);
    void LoadUIToCurrentCache(std::string_view uiFormName);
    void EnterUIFormsAndHideOther(std::string_view uiFormName);
    void ExitUIForms(std::string_view uiFormName);
    void ExitUIFormsAndDisplayOther(std::string_view uiFormName);
    /// The top shown form and the name under which it is shown, where it lies among the shown forms; a null name
    /// where none is shown.
    std::pair<const std::string*, Form> TopOf(bool popUpsOnly);
    std::vector<std::string> Selected(FormMap<Form>& forms, bool closeDelete);

    FormMap<std::string> _DicFormsPaths;
    FormMap<Form> _DicALLUIForms;
    FormMap<Form> _DicCurrentShowUIForms;
    engine::Ref<engine::Node> _TraCanvasTransfrom;
    engine::Ref<engine::Node> _TraNormal;
    engine::Ref<engine::Node> _TraFixed;
    engine::Ref<engine::Node> _TraPopUp;
    engine::Ref<engine::Node> _TraUIScripts;
    /// An inactive node that new forms are made under, so that none wakes before it is in its place.
    engine::Ref<engine::Node> loading;
    std::vector<BackData> _StaCurrentUIForms;
};

}  // namespace app
