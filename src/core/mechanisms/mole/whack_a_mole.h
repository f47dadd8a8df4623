#pragma once

#include "core/prelude.h"

namespace core {

/// Shows one mole for each life of a whack-a-mole, and has those that are up fidget now and then.
class EliminateWhackAMole : public Component {
public:
    /// Moles 0 to `life` come up and the others leave; with a `manager`, in a puff.
    void ChangeLife(int life, Ref<EliminateManager> manager);

    void Fields(auto& field) {
        field("moles", moles);
        field("holes", holes);
        field("showName", showName);
        field("hideName", hideName);
        field("defaultIdleName", defaultIdleName);
        field("variedIdleNames", variedIdleNames);
        field("variedIdleCircle", variedIdleCircle);
    }

private:
    static constexpr int kMaxMoles = 4;

    void Validate(const engine::Value& definition) override;
    void OnFirstFrame() override;
    void Update() override;

    /// Draws a new wait for one mole, or for all when `index` is negative.
    void SetIdleCircleTime(int index);
    bool IsAway(int index) const;
    bool IsIdling(int index) const;
    void PlayOnce(int index, const std::string& clip, bool thenIdle);

    List<Ref<engine::Skeleton>> moles;
    List<Ref<engine::Animator>> holes;
    std::string showName = "jump";
    std::string hideName = "leave";
    std::string defaultIdleName;
    List<std::string> variedIdleNames;
    List<Vec2> variedIdleCircle;  ///< The shortest and longest wait before a fidget: one for each mole, or one for all.

    Array<float, kMaxMoles> idleCircleTimeLeft{};
    Array<float, kMaxMoles> changeAnimaForbidTimeLeft{};  ///< No fidget starts until this has run out.
};

}  // namespace core
