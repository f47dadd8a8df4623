#pragma once

#include <vector>

#include "engine/animation/skeleton.h"
#include "engine/scene/node.h"

/// A test's subject with a skeleton, and the tracks whose clips the skeleton reported complete, in order.
struct SkeletonSubject {
    explicit SkeletonSubject(const engine::Ref<engine::Node>& spawned)
        : node(spawned), skeleton(spawned->GetComponent<engine::Skeleton>()) {
        skeleton->completed.Add(node->Bind([this](int track) { completed.push_back(track); }));
    }
    SkeletonSubject(const SkeletonSubject&) = delete;
    SkeletonSubject& operator=(const SkeletonSubject&) = delete;

    engine::Ref<engine::Node> node;
    engine::Ref<engine::Skeleton> skeleton;
    std::vector<int> completed;
};
