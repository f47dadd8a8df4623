#pragma once

#include "core/prelude.h"

namespace core {

/// Is told of the praise for a long cascade. It shows nothing: praise is only heard.
class EliminatePop : public Component {
public:
    void InitialPop(Ref<EliminateManager>) {}
    void SetLanguage(int) {}
    void WOW() {}
    void GOOD() {}
    void SUPER() {}
    void OnAnimationDone(int /*trackIndex*/) {}
    void OnRelease() {}
};

}  // namespace core
