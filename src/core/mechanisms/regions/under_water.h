#pragma once

#include "core/mechanisms/regions/corner_pieces.h"

namespace engine {
class Renderer;
class Texture;
}  // namespace engine

namespace core {

/// A corner tile with one set of pieces for water and one for ice. States are those of the virus tile.
class EliminateUnderWaterShow : public Component {
public:
    void SetUnderWater(int state) { water.ShowRegion(state); }
    void HideUnderWater() { water.HideAll(); }
    void SetUnderIce(int state) { ice.ShowRegion(state); }
    void HideUnderIce() { ice.HideAll(); }

    void Fields(auto& field) {
        water.ListAs(field, kWaterNames);
        ice.ListAs(field, kIceNames);
    }

private:
    static constexpr CornerPieces::Names kWaterNames = {
        "water_fill",      "water_outLeftTop",   "water_outLeftBottom", "water_outRightTop",   "water_outRightBottom",
        "water_inLeftTop", "water_inLeftBottom", "water_inRightTop",    "water_inRightBottom", "water_up",
        "water_down",      "water_left",         "water_right"};
    static constexpr CornerPieces::Names kIceNames = {
        "ice_fill",      "ice_outLeftTop",   "ice_outLeftBottom", "ice_outRightTop",   "ice_outRightBottom",
        "ice_inLeftTop", "ice_inLeftBottom", "ice_inRightTop",    "ice_inRightBottom", "ice_up",
        "ice_down",      "ice_left",         "ice_right"};

    CornerPieces water;
    CornerPieces ice;
};

/// Confines the renderers below its child "effect" to a region's picture.
class EliminateUnderWaterEffect : public Component {
public:
    void UpdateScreenTexture(const engine::Texture& texture);

private:
    List<Ref<engine::Renderer>> particleRenderers;
};

}  // namespace core
