#pragma once

#include "core/prelude.h"

namespace engine {
class TextMesh;
}

namespace core {

/// The number that counts up beside a colour ball. An empty counter does nothing.
class ChargeCounter {
public:
    ChargeCounter() = default;
    /// Starts the effect, which may be null, at zero.
    explicit ChargeCounter(Ref<Node> effect);

    int Count() const { return count; }
    void SetCount(int value);
    void End() const { Play("end"); }
    Ref<Node> Effect() const { return effect; }

private:
    void Play(std::string_view state) const;

    Ref<Node> effect;
    Ref<engine::TextMesh> label;
    int count = 0;
};

}  // namespace core
