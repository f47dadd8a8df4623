/*
 * Opens, sorts, closes and destroys forms by name, using one map for the template paths, one for
 * the forms already made and one for those being shown. Showing takes a form from the cache or
 * clones it from its template, plays a popup's opening, and then enters it among the shown forms
 * according to its show mode. Closing reverses the last step and may also drop the form from the
 * cache. A form hidden by a `HideOther` form stays in the shown map, so it still counts for
 * sorting, for finding the top form and for being shown again. The maps are copied or walked by
 * name wherever a form's own callbacks might change them.
 */
#include "app/ui/ui_mgr.h"

#include "app/ui/animation.h"
#include "app/core/manager_node.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"

namespace app {
namespace {

using engine::Ref;
using engine::Vec3;

struct FormManager {
    Ref<UIMgr> instance;
};

/// Orders are given 100 apart, so that each form has a block for what lies inside it.
constexpr int kSortOrderStep = 100;

// The popup openings: a swell from 0.6, or a short bounce from 1.08.
constexpr float kEnlargeFrom = 0.6f;
constexpr float kEnlargeSeconds = 0.2f;
constexpr float kBounceFrom = 1.08f;
struct BounceStep {
    float scale;
    float seconds;
};
// Played from 1.08, the scale shrinks to 1.02, dips to 0.98 and settles at 1, after 0.135 seconds
// in all.
constexpr BounceStep kBounce[] = {{1.02f, 0.018f}, {0.98f, 0.045f}, {1, 0.072f}};

Vec3 Flat(float scale) {
    return {scale, scale, 1};
}

engine::Ref<engine::CanvasGroup> EnsureCanvasGroup(engine::Node& node) {
    const Ref<engine::CanvasGroup> group = node.GetComponent<engine::CanvasGroup>();
    return group ? group : node.AddComponent<engine::CanvasGroup>();
}

}  // namespace

ENGINE_COMPONENT(UIMgr);

Ref<UIMgr> UIMgr::GetInstance() {
    Ref<UIMgr>& instance = engine::World::Shared<FormManager>().instance;
    if (instance) return instance;
    const Ref<engine::Node> node = engine::Node::Create("_UIManager");
    // Stored before Setup runs, so a call to GetInstance during Setup would get this manager and
    // not make a second one.
    instance = node->AddComponent<UIMgr>();
    instance->Setup();
    HangUnderBoot(*node);
    return instance;
}

void UIMgr::Setup() {
    // The canvas has to exist before the tag lookup below can find it.
    ui_links::InstantiateTemplate(SysDefine::SYS_PATH_CANVAS);
    const auto tagged = engine::Node::FindWithTag(SysDefine::SYS_TAG_CANVAS);
    if (tagged.empty()) {
        engine::Log::Error("the root canvas tagged {} is missing", SysDefine::SYS_TAG_CANVAS);
        // The canvas reference stays null, which makes LoadUIForm refuse every form later.
        return;
    }
    _TraCanvasTransfrom = tagged.front();
    _TraNormal = VeskHelper::FindTheChildNode(*_TraCanvasTransfrom, SysDefine::SYS_NORMAL_NODE);
    _TraFixed = VeskHelper::FindTheChildNode(*_TraCanvasTransfrom, SysDefine::SYS_FIXED_NODE);
    _TraPopUp = VeskHelper::FindTheChildNode(*_TraCanvasTransfrom, SysDefine::SYS_POPUP_NODE);
    _TraUIScripts = VeskHelper::FindTheChildNode(*_TraCanvasTransfrom, SysDefine::SYS_SCRIPTMANAGER_NODE);
    if (_TraUIScripts) OwnNode().SetParent(_TraUIScripts, false);
    loading = engine::Node::Create("_UIFormsLoading", _TraUIScripts);
    loading->SetActive(false);
}

void UIMgr::AddFormPath(std::string_view uiFormName, std::string_view path) {
    _DicFormsPaths.Add(uiFormName, std::string(path));
}

// For a form that is already shown, the mode step changes nothing: a popup just replays its
// opening, and the same form is returned.
Ref<BaseUIForm> UIMgr::ShowForm(std::string_view uiFormName) {
    if (uiFormName.empty()) return nullptr;
    const Form form = LoadFormsToAllUIFormsCatch(uiFormName);
    if (!form) return nullptr;
    if (form->IsPopUp()) PlayOpening(form);
    switch (form->_CurrentUIType.UIForms_ShowMode) {
        case UIFormShowMode::Normal: LoadUIToCurrentCache(uiFormName); break;
        case UIFormShowMode::HideOther: EnterUIFormsAndHideOther(uiFormName); break;
    }
    return form;
}

void UIMgr::PlayOpening(const Form& form) {
    engine::Node& node = *form->GetNode();
    // Opening a shown popup again starts its opening over, rather than playing two at once.
    if (const auto playing = form->openingSequence.lock()) playing->Kill();
    // Both kinds of opening are stopped, each through its own handle. The handles are weak, so one
    // whose animation is gone locks to null and is passed over.
    if (const auto playing = form->openingStep.lock()) AnimationMrg::GetInstance()->RemoveAnimation(playing);
    switch (form->_CurrentUIType.UIForm_NormalAnimation) {
        case UIFormNormalAnimation::Enlarge:
            EnsureCanvasGroup(node);
            node.SetLocalScale(Flat(kEnlargeFrom));
            form->openingStep = ToolsAnimation::DOLocalScale(&node, Flat(1), kEnlargeSeconds);
            break;
        // `None` still animates: it selects the short bounce, not a still opening.
        case UIFormNormalAnimation::None: {
            EnsureCanvasGroup(node)->alpha = 1;
            node.SetLocalScale(Flat(kBounceFrom));
            const auto sequence = SequenceAnimation::New();
            for (const BounceStep& step : kBounce)
                sequence->Append(ToolsAnimation::DOLocalScale(&node, Flat(step.scale), step.seconds));
            form->openingSequence = sequence;
            break;
        }
    }
}

Ref<BaseUIForm> UIMgr::LoadFormsToAllUIFormsCatch(std::string_view uiFormName) {
    // An entry whose form has become null counts as absent, and the form is made again from its
    // template.
    if (const Form* cached = _DicALLUIForms.Find(uiFormName); cached && *cached) return *cached;
    return LoadUIForm(uiFormName);
}

Ref<BaseUIForm> UIMgr::LoadUIForm(std::string_view uiFormName) {
    const std::string* path = _DicFormsPaths.Find(uiFormName);
    // An unknown name, an empty path and a failed clone all end in the same null.
    const Ref<engine::Node> clone = path && !path->empty() ? ui_links::InstantiateTemplate(*path, loading) : nullptr;
    if (!_TraCanvasTransfrom || !clone) {
        engine::Log::Error("_TraCanvasTransfrom==null Or goCloneUIPrefabs==null!! ,Plese Check!, 参数uiFormName={}",
                           uiFormName);
        engine::Log::Error("出现不可以预估的错误，请检查，参数 uiFormName={}", uiFormName);
        // The clone can exist here when it is the root canvas that is missing.
        if (clone) clone->Destroy();
        return nullptr;
    }
    const Form form = clone->GetComponent<BaseUIForm>();
    if (!form) {
        engine::Log::Error(
            "baseUiForm==null! ,请先确认窗体预设对象上是否加载了baseUIForm的子类脚本！ 参数 uiFormName={}", uiFormName);
        // A stray copy would lie over the screen and take its touches.
        clone->Destroy();
        return nullptr;
    }
    // Switched off by itself before it leaves the inactive loading node, since moving it under an
    // active layer would otherwise wake it at once.
    clone->SetActive(false);
    switch (form->_CurrentUIType.UIForms_Type) {
        case UIFormType::Normal: clone->SetParent(_TraNormal, false); break;
        case UIFormType::Fixed: clone->SetParent(_TraFixed, false); break;
        case UIFormType::PopUp: clone->SetParent(_TraPopUp, false); break;
    }
    form->cached = true;
    if (!form->GetNode()->GetComponent<engine::Canvas>()) form->SetSortingOrder(0);
    // `Add` refuses a key that is present, so an old entry holding a null form must go first or
    // the new form would not be cached.
    _DicALLUIForms.Remove(uiFormName);
    _DicALLUIForms.Add(uiFormName, form);
    return form;
}

void UIMgr::LoadUIToCurrentCache(std::string_view uiFormName) {
    if (_DicCurrentShowUIForms.Contains(uiFormName)) return;
    const Form* form = _DicALLUIForms.Find(uiFormName);
    if (!form) return;
    // Entered before sorting, which is harmless to the result because ReviseSortOrder leaves the
    // form itself out.
    _DicCurrentShowUIForms.Add(uiFormName, *form);
    if (!(*form)->_CurrentUIType.FixedHierarchy) ReviseSortOrder(*form);
    (*form)->Display();
}

void UIMgr::EnterUIFormsAndHideOther(std::string_view uiFormName) {
    if (uiFormName.empty() || _DicCurrentShowUIForms.Contains(uiFormName)) return;
    // Walks a copy, as hiding a form may open or close others. The hidden forms keep their
    // entries, and ExitUIFormsAndDisplayOther relies on that to bring them back.
    for (const auto& [name, shown] : _DicCurrentShowUIForms.Entries())
        if (shown) shown->Hiding();
    // Looked up after the hiding, because the pointer leads into the map's own storage and would
    // not survive a form being added meanwhile.
    const Form* form = _DicALLUIForms.Find(uiFormName);
    if (!form) return;
    _DicCurrentShowUIForms.Add(uiFormName, *form);
    ReviseSortOrder(*form);
    (*form)->Display();
}

// Goes above the highest order in use and does not fill gaps: with forms at 100 and 300 the next
// gets 400. With no other form to count it gets 100, and negative orders count as 0. Leaving out
// the form itself keeps repeated calls from pushing it ever higher.
void UIMgr::ReviseSortOrder(Ref<BaseUIForm> baseUIForm) {
    int highest = 0;
    for (const auto& [name, shown] : _DicCurrentShowUIForms.Entries()) {
        if (!shown || shown == baseUIForm || shown->_CurrentUIType.FixedHierarchy) continue;
        highest = std::max(highest, shown->SortingOrder());
    }
    baseUIForm->SetSortingOrder(highest + kSortOrderStep);
}

void UIMgr::CloseUIForms(std::string_view uiFormName) {
    if (uiFormName.empty()) return;
    // The mode is read from the cached form, but both exits return early if the name is not shown,
    // so closing a hidden-away cached form does nothing.
    const Form* form = _DicALLUIForms.Find(uiFormName);
    if (!form || !*form) return;
    switch ((*form)->_CurrentUIType.UIForms_ShowMode) {
        case UIFormShowMode::Normal: ExitUIForms(uiFormName); break;
        case UIFormShowMode::HideOther: ExitUIFormsAndDisplayOther(uiFormName); break;
    }
}

void UIMgr::ExitUIForms(std::string_view uiFormName) {
    const Form* shown = _DicCurrentShowUIForms.Find(uiFormName);
    if (!shown) return;
    // Copied because `Remove` resets the slot that `shown` points to.
    const Form form = *shown;
    _DicCurrentShowUIForms.Remove(uiFormName);
    if (form) form->Hiding();
    if (form && form->_CurrentUIType.CloseDelete) {
        // Forgotten as well as destroyed, so the next opening clones a fresh form.
        _DicALLUIForms.Remove(uiFormName);
        form->GetNode()->Destroy();
    }
}

void UIMgr::ExitUIFormsAndDisplayOther(std::string_view uiFormName) {
    const Form* shown = _DicCurrentShowUIForms.Find(uiFormName);
    if (!shown) return;
    const Form form = *shown;
    // Out of the shown set first, so that its hiding does not find it on top and leave the dark mask behind.
    _DicCurrentShowUIForms.Remove(uiFormName);
    if (form) form->Hiding();
    for (const auto& [name, other] : _DicCurrentShowUIForms.Entries())
        if (other) other->Redisplay();
}

// Gathers names up front so that callers can change the map while going through them. With
// `closeDelete` false it takes every entry; with true it leaves out forms flagged `CloseDelete`
// but keeps null entries.
std::vector<std::string> UIMgr::Selected(FormMap<Form>& forms, bool closeDelete) {
    std::vector<std::string> names;
    for (const auto& [name, form] : forms.Entries())
        if (!closeDelete || !form || !form->_CurrentUIType.CloseDelete) names.push_back(name);
    return names;
}

void UIMgr::CloseALLUIForms(bool closeDelete) {
    // Emptied first, so a form that calls PopStaCurrentUIForms as it closes finds nothing to
    // reopen.
    _StaCurrentUIForms.clear();
    for (const std::string& name : Selected(_DicCurrentShowUIForms, closeDelete)) CloseUIForms(name);
}

void UIMgr::DestroyALLUIForms(bool closeDelete) {
    for (const std::string& name : Selected(_DicALLUIForms, closeDelete)) {
        if (const Form* form = _DicALLUIForms.Find(name); form && *form) (*form)->GetNode()->Destroy();
        _DicCurrentShowUIForms.Remove(name);
        _DicALLUIForms.Remove(name);
    }
}

// Null when the name is not in the shown map; a form covered by a `HideOther` form is still found.
Ref<BaseUIForm> UIMgr::GetCurrentShowUIForm(std::string_view str) {
    const Form* form = _DicCurrentShowUIForms.Find(str);
    return form ? *form : nullptr;
}

// Starting at 0 and comparing with `>=` lets the later entry win a tie: of orders 100, 200 and 200
// the third is chosen, and an order of -1 cannot win. The name points into the map, so it is good
// only until the map changes; callers copy or compare it at once.
std::pair<const std::string*, Ref<BaseUIForm>> UIMgr::TopOf(bool popUpsOnly) {
    const std::string* bestName = nullptr;
    Form best;
    int highest = 0;
    _DicCurrentShowUIForms.Walk([&](const std::string& name, const Form& form) {
        if (!form || (popUpsOnly && !form->IsPopUp())) return;
        if (const int order = form->SortingOrder(); order >= highest) {
            bestName = &name;
            best = form;
            highest = order;
        }
    });
    return {bestName, best};
}

Ref<BaseUIForm> UIMgr::CurrentShowUIFormsTop() {
    return TopOf(false).second;
}

std::string UIMgr::CurrentShowUIFormsTopName() {
    const std::string* name = TopOf(false).first;
    return name ? *name : std::string();
}

bool UIMgr::IsCurrentShowUIFormsTop(std::string_view uiFormName) {
    const std::string* name = TopOf(false).first;
    return name && *name == uiFormName;
}

Ref<BaseUIForm> UIMgr::CurrentShowUIFormsTopPopUp() {
    return TopOf(true).second;
}

std::vector<std::string> UIMgr::CurrentShowUIFormNames() const {
    std::vector<std::string> names;
    _DicCurrentShowUIForms.Walk([&](const std::string& name, const Form&) { names.push_back(name); });
    return names;
}

void UIMgr::ReturnKeyCloseUIForm() {
    if (const Form top = CurrentShowUIFormsTop()) top->OnClose();
}

void UIMgr::PushStaCurrentUIForms(Ref<BaseUIForm> baseUIForm, std::function<Ref<BaseUIForm>()> action) {
    _StaCurrentUIForms.push_back({std::move(action), baseUIForm});
}

void UIMgr::PopStaCurrentUIForms(Ref<BaseUIForm> baseUIForm) {
    // Only the newest entry can be popped, and only by the form it was pushed for; a form closing
    // out of turn leaves the stack alone.
    if (_StaCurrentUIForms.empty() || _StaCurrentUIForms.back().baseUIForm != baseUIForm) return;
    const BackData entry = std::move(_StaCurrentUIForms.back());
    // Taken off before the action runs, since reopening a form may itself push or pop.
    _StaCurrentUIForms.pop_back();
    const Form reopened = entry.action ? entry.action() : nullptr;
    // The reopened form may be a new object, so the entry beneath is handed to it. If A opened B
    // and B opened C, closing C reopens B and rebinds B's entry; closing that B then matches and
    // reopens A.
    if (!_StaCurrentUIForms.empty()) _StaCurrentUIForms.back().baseUIForm = reopened;
}

}  // namespace app
