#pragma once

#include "core/prelude.h"

namespace core {

/// A panda that claps soon after its piece settles or is uncovered, and rarely from then on.
class EliminatePanda : public Component {
public:
    void Initialize(Ref<EliminateItem> item);
    /// The piece has moved.
    void StateChanged();
    /// Something has left the piece's cell.
    void OnBelongedGridItemMoved();

    void Fields(auto& field) {
        field("animator", animator);
        field("animateTimeClap", animateTimeClap);
    }

private:
    static constexpr float kFirstClapWait = 5;

    void Update() override;
    bool IsUncovered() const;

    Ref<engine::Skeleton> animator;
    float animateTimeClap = 1.733f;

    Ref<EliminateItem> item;
    float clapTime = kFirstClapWait;
};

}  // namespace core
