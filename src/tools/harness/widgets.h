#pragma once

// The parts that the harness's windows share.

#include "core/prelude.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace tools {

/// A level's goals side by side, centred, each with its picture and what is left of it.
class GoalRow : public engine::Component {
public:
    /// The icons are the core's, templates or live nodes; each is copied into its slot.
    void Show(const engine::List<engine::Ref<engine::Node>>& icons, const engine::List<int>& counts);

    void Fields(auto& field) {
        field("slots", slots);
        field("pitch", pitch);
    }

private:
    struct Slot {
        void Fields(auto& field) {
            field("root", root);
            field("icon", icon);
            field("count", count);
            field("done", done);
        }

        engine::Ref<engine::Node> root;
        engine::Ref<engine::Node> icon;  ///< Holds the copy of the goal's icon.
        engine::Ref<engine::Text> count;
        engine::Ref<engine::Node> done;  ///< Takes the place of a count of zero.
    };

    engine::List<Slot> slots;
    float pitch = 0;
};

/// The special pieces that were made on the level on show.
class SpecialCounts : public engine::Component {
public:
    void Refresh();

    void Fields(auto& field) {
        field("missle", missle);
        field("horizon", horizon);
        field("vertical", vertical);
        field("bomb", bomb);
        field("exchange", exchange);
        field("exchangeCharge", exchangeCharge);
    }

private:
    engine::Ref<engine::Text> missle;
    engine::Ref<engine::Text> horizon;
    engine::Ref<engine::Text> vertical;
    engine::Ref<engine::Text> bomb;
    engine::Ref<engine::Text> exchange;
    engine::Ref<engine::Text> exchangeCharge;
};

}  // namespace tools
