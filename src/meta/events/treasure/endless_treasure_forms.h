#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/date_time.h"
#include "app/ui/animation.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/animation/animator.h"
#include "meta/events/event_looks.h"

namespace engine {
class Text;
}

namespace meta::events {

class EndlessTreasureServices;

/// The treasure's pools, sounds, texts and placements.
namespace treasure_looks {
inline constexpr const char* kItemA1 = "EndlessTreasureItemA1";
inline constexpr const char* kItemA2 = "EndlessTreasureItemA2";
inline constexpr const char* kItemB1 = "EndlessTreasureItemB1";
inline constexpr const char* kItemB2 = "EndlessTreasureItemB2";
inline constexpr const char* kRewardItem = "EndlessTreasureRewardItem";
inline constexpr const char* kRewardBox = "EndlessTreasureRewardBox";
inline constexpr const char* kPoolFolder = "UIPrefabs/UIPopUps/EndlessTreasure/";
inline constexpr const char* kReceiveMessage = "Message_Endless_Treasure_Receive";
using event_looks::kPopUpSound;
using event_looks::kButtonSound;
inline constexpr int kFreeText = 2203;
inline constexpr int kAdvertTextA = 2204;
inline constexpr int kAdvertTextB = 2205;
inline constexpr int kFontSize = 35;
inline constexpr int kAdvertFontSizeB = 24;
inline constexpr int kLockedFontSize = 23;
inline constexpr const char* kTagA = "bountytreasure_a";
inline constexpr const char* kTagB = "bountytreasure_b";
/// Registers the screens' pools, which the loading screen also does; a name registered already keeps its path.
void RegisterPools();
}  // namespace treasure_looks

/// One step of a chain on a treasure screen: its rewards, its claim button (free, after adverts, or bought), its lock
/// while it is not the first, and the countdown of a step whose time has not come.
class EndlessTreasureItem : public app::BaseItem {
public:
    static constexpr float kStepSeconds = 0.2f;
    static constexpr int kMostEntriesShown = 3;

    void InitFree(int index, int id, bool locked, int OpeningTime);
    void InitAD(int index, int id, bool locked, int OpeningTime);
    void InitBuy(int index, int id, bool locked, int OpeningTime);
    /// The Init variant of the step's own kind.
    void InitAs(int index, int id, bool locked);
    void Unlock(std::function<void()> action = nullptr);
    void MoveAnimation(engine::Vec3 pos, std::function<void()> action);
    void RemoveAnimation(std::function<void()> action);
    void EnterAnimation(std::function<void()> action);
    void ShowReward(int id);
    /// Returns the shown reward entries and box to their pools, and stops the step's countdown.
    void Hiding();
    void ReceiveRaward(int id, int index);
    static app::TimeSpan GetTimeRemaining(int OpeningTime);
    void CountDown(app::TimeSpan timeSpan, std::function<void()> action);

    bool IsLocked() const { return _locked; }
    int StepId() const { return stepId; }
    int ListKey() const { return listKey; }
    int TimerTag() const { return _TimeId; }

    void Fields(auto& field) {
        field("_Parent", _Parent);
        field("_Btn", _Btn);
        field("_BtnTime", _BtnTime);
        field("_Lock", _Lock);
        field("_Scale", _Scale);
        field("_AD", _AD);
    }

    engine::Ref<engine::Node> _Parent, _Btn;
    engine::Ref<engine::Text> _BtnTime;
    engine::Ref<engine::Animator> _Lock;
    float _Scale = 1;
    engine::Ref<engine::Node> _AD;

protected:
    /// A time lock opens as the clock reaches its moment, not with the countdown's next pass.
    void Update() override;
    void OnDestroy() override;

private:
    enum class Kind { Free, Advert, Bought };
    void Show(Kind kind, int index, int id, bool locked, int OpeningTime);
    void WriteButton(Kind kind, int line, int adverts);
    void ClaimFree();
    void ClaimAdvert();
    void ClaimBought();
    /// The step is still the first of its list, so a claim may take it.
    bool IsFirstOfList() const;
    void Claim(app::DateTime end, int reward);
    void StopCountdown();
    void KillSequences();
    const char* AdvertTag() const;

    std::vector<engine::Ref<engine::Node>> _GameObjects, _RawardGameObjects;
    engine::Ref<engine::Node> _BoxGameObjects;
    bool _locked = false;
    int _OpeningTime = 0;
    int _TimeId = 0;
    /// What opens the step once its time lock's moment has come; empty while no time lock holds.
    std::function<void()> lockEnds;
    std::shared_ptr<app::SequenceAnimation> moveSequence, scaleSequence, claimSequence;
    Kind kind = Kind::Free;
    int listKey = 1;
    int stepId = 0;
};

/// A gift box that stands for a step of many rewards; its button shows what it holds.
class EndlessTreasureRewardBox : public app::BaseItem {
public:
    void Init(int reward);
    void Fields(auto& field) { field("_Btn", _Btn); }
    engine::Ref<engine::Node> _Btn;
};

/// One list of steps on a screen: where its widgets go, the pool they come from, and the widgets shown.
struct EndlessTreasureColumn {
    int key = 1;
    std::string pool;
    engine::List<engine::Ref<engine::Node>> positions;
    std::vector<engine::Ref<EndlessTreasureItem>> shown;
    int most = 3;
    /// The rope that joins the steps of the list on screen; it runs from the first step to the last one left.
    engine::Ref<engine::Node> trail;
    /// The input blocker's names when a step entered, when nothing was left to enter, and when the list emptied.
    const char* entered = "";
    const char* nothingMore = "";
    const char* emptied = "";
};

/// What the two chain screens share: the lists of steps, their claims, moves and countdown.
class EndlessTreasureScreen : public app::BaseUIForm {
public:
    void OnClose() override;
    void Hiding() override;

    const std::vector<engine::Ref<EndlessTreasureItem>>& Shown(int key) const;

protected:
    void Fill(std::vector<EndlessTreasureColumn*> columns, engine::Ref<engine::Node> parent,
              engine::Ref<engine::Text> timing, engine::Ref<engine::Node> close);
    void AddItem(EndlessTreasureColumn& column, int i, bool template_per_kind);
    /// A claim animation ended: the first widget of the list leaves and the rest move up.
    void Receive(const app::Payload& payload);
    void Move(EndlessTreasureColumn& column);
    /// Closes the screen, moves the popup queue on and tells the service.
    void Finish();
    virtual bool TemplatePerKind() const = 0;
    /// Every shown widget back to its pool, and the countdown stopped.
    void ReturnWidgets();

    std::vector<EndlessTreasureColumn*> columns;
    engine::Ref<engine::Node> parent;
    int countdown = 0;
};

/// The chain screen of line A: one list, three steps shown.
class EndlessTreasureA : public EndlessTreasureScreen {
public:
    void Init();
    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Parent", _Parent);
        field("_ItemPos", _ItemPos);
        field("_Timing", _Timing);
        field("_Close", _Close);
        field("_Trail", _Trail);
    }
    engine::Ref<engine::Node> _Parent;
    engine::List<engine::Ref<engine::Node>> _ItemPos;
    engine::Ref<engine::Text> _Timing;
    engine::Ref<engine::Node> _Close, _Trail;

private:
    bool TemplatePerKind() const override { return true; }
    EndlessTreasureColumn list;
};

/// The chain screen of line B, which only an old save still runs: two lists of four steps.
class EndlessTreasureB : public EndlessTreasureScreen {
public:
    void Init();
    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Parent", _Parent);
        field("_ItemPos1", _ItemPos1);
        field("_ItemPos2", _ItemPos2);
        field("_Timing", _Timing);
        field("_Close", _Close);
        field("_Trail1", _Trail1);
        field("_Trail2", _Trail2);
    }
    engine::Ref<engine::Node> _Parent;
    engine::List<engine::Ref<engine::Node>> _ItemPos1, _ItemPos2;
    engine::Ref<engine::Text> _Timing;
    engine::Ref<engine::Node> _Close, _Trail1, _Trail2;

private:
    bool TemplatePerKind() const override { return false; }
    EndlessTreasureColumn list1, list2;
};

/// The treasure's icon on the home page: its countdown, and a red dot while a free step waits.
class EndlessTreasureEntrance : public app::BaseItem {
public:
    void Init() override;
    void RedDotg();
    void Fields(auto& field) {
        field("_Entrance", _Entrance);
        field("_Timing", _Timing);
        field("_RedDotg", _RedDotg);
    }
    engine::Ref<engine::Node> _Entrance;
    engine::Ref<engine::Text> _Timing;
    engine::Ref<engine::Node> _RedDotg;
    int countdownId = 0;

protected:
    void OnFirstFrame() override;

private:
    void OnEntrance();
};

}  // namespace meta::events
