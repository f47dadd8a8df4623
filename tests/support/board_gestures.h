#pragma once

#include "core/controller/eliminate.h"
#include "core/controller/manager.h"
#include "engine/host/input.h"
#include "engine/render/camera.h"

/// Reports a finger that slides a piece of the board's bottom row one cell to the left; the frames that follow see it.
inline void SlideLeftwards(int column) {
    const auto manager = core::Eliminate::Instance().GetManager();
    const auto point = [&](int w) { return manager->baseCamera->WorldToScreenPoint(manager->GetGridPosition(0, w)); };
    engine::Input::Press(point(column));
    engine::Input::Move(point(column - 1));
    engine::Input::Release(point(column - 1));
}
