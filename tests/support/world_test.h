#pragma once

#include <gtest/gtest.h>

#include "engine/assets/templates.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

/// A test with a world of its own.
class WorldTest : public testing::Test {
protected:
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::World::Step();
    }

    /// Defines the templates of a document and puts a copy of the one named "subject" into the scene.
    static engine::Ref<engine::Node> Spawn(std::string_view yaml) {
        engine::Templates::Define(yaml, "test.yaml");
        return engine::Instantiate(engine::Templates::Require("subject"));
    }

    engine::World world;
};
