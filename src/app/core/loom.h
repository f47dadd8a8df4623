#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/core/message_center.h"
#include "engine/scene/component.h"

namespace app {

/// Hands work from other threads to the main thread, which runs every queued action on its next frame, or once the
/// game time that it waits for has come. Game state is touched only on the main thread, so whatever a worker thread
/// wants changed goes through here.
///
/// The immediate list and the delayed list each have a lock of their own, and the two are never held together.
/// Actions run outside the locks, so an action may queue more; those run a frame later at the earliest. Queued actions
/// must not throw: the frame logs the failure and the rest of that frame's actions are lost.
class Loom : public engine::Component {
public:
    using Action = std::function<void(const Payload&)>;

    /// What worker threads hold: the two lists, which outlive the component so that a late worker does no harm.
    class Lists {
    public:
        /// From any thread. `delaySeconds` of 0 runs on the next frame; more waits for that much game time.
        void Queue(Action action, Payload param, float delaySeconds = 0);

    private:
        friend class Loom;

        struct NoDelayedQueueItem {
            Action action;
            Payload param;
        };
        struct DelayedQueueItem {
            Action action;
            Payload param;
            double time;  ///< The game time at or after which it is due.
        };

        std::mutex noDelayLock;
        std::vector<NoDelayedQueueItem> listNoDelayActions;
        std::mutex delayedLock;
        std::vector<DelayedQueueItem> listDelayedActions;
        /// The game time as the main thread last saw it, for workers that queue with a delay.
        std::atomic<double> gameNow{0};
    };

    /// The queue of this world, made on first use on the main thread as the scene object "Loom".
    static engine::Ref<Loom> Ins();
    /// Makes the queue unless it exists already.
    static void Initialize();
    static bool IsInitialized();

    /// From the main thread; a worker keeps `Handle()` and queues through that.
    static void QueueOnMainThread(Action action, Payload param, float delaySeconds = 0);
    /// The lists, for a worker thread to keep.
    std::shared_ptr<Lists> Handle() const { return lists; }

protected:
    void OnCreate() override;
    void Update() override;
    void OnDisable() override;

private:
    std::shared_ptr<Lists> lists = std::make_shared<Lists>();
    std::vector<Lists::NoDelayedQueueItem> currentActions;
    std::vector<Lists::DelayedQueueItem> currentDelayed;
};

}  // namespace app
