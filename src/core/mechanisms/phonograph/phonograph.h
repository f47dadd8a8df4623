#pragma once

#include "core/board/level_data.h"
#include "core/board/table.h"

namespace engine {
class LineRenderer;
}

namespace core {

/// Plays a line of notes across the board, one cell further after every move in which no phonograph was hit. A piece
/// under a note cannot be swapped or tapped and does not fall out. A hit under the notes, or on the phonograph,
/// silences the whole line.
class EliminatePhonograph : public Component {
public:
    /// Whether any phonograph has been hit in this move. The level controller clears it.
    static bool IsSomePhonographDestroyed();
    static void SetSomePhonographDestroyed(bool value);

    void Initialize(Ref<EliminateManager> manager, Ref<EliminateGrid> belongedGrid);
    /// In the next frame, covers the line as far as the record's path reaches.
    Routine InitializeGridCount(EliminateItemData itemData);

    void OnGridDestroyed(int h, int w);
    /// A positive count covers the next cell if it can be; any other frees the whole line.
    void ChangeGridCount(int count, bool playSpreadAnimation);
    void InteractionDone();
    /// The cells under notes.
    int GridCount() const { return gridCount; }

    void Fields(auto& field) {
        field("growDirection", growDirection);
        field("disk", disk);
        field("diskRotateSpeed", diskRotateSpeed);
        field("lines", lines);
        field("lineAlphaRates", lineAlphaRates);
        field("lineRate", lineRate);
        field("lineAlphaChangeSpeed", lineAlphaChangeSpeed);
        field("lineAlphaHideSpeed", lineAlphaHideSpeed);
        field("lineEdgeFadeRate", lineEdgeFadeRate);
        field("notes", notes);
        field("GRIDtoNOTE", GRIDtoNOTE);
        field("noteWaveRange", noteWaveRange);
        field("noteWaveSpeed", noteWaveSpeed);
        field("noteAlphaChangeSpeed", noteAlphaChangeSpeed);
    }

private:
    struct NoteMotion {
        float range = 0;
        float speed = 0;
        float direction = 1;
        bool wanted = false;  ///< Shown, or on its way to being shown.
        RoutineHandle fade;
    };

    void Validate(const engine::Value& definition) override;
    void Update() override;

    int LineIndexOf(Cell cell) const;

    void DiskRotate();
    void LineChangeAlpha(int index, bool playSpreadAnimation);
    Routine SlideLineRate(float target);
    void LineSetAlphaRate();
    void NoteInitialize();
    void NoteWave();
    void NoteChangeCount(int index);
    Routine FadeNote(int index, bool fadeIn);

    EliminateDirection growDirection = EliminateDirection::None;
    Ref<Node> disk;
    float diskRotateSpeed = 0;  ///< Degrees a second.

    // The staff
    List<Ref<engine::LineRenderer>> lines;
    List<float> lineAlphaRates;  ///< The visible share of it, for each number of covered cells.
    float lineRate = 0;          ///< The share that is visible now.
    float lineAlphaChangeSpeed = 0;
    float lineAlphaHideSpeed = 0;
    float lineEdgeFadeRate = 0;  ///< The length of its soft ends, as a share.
    RoutineHandle lineAlphaChangingCoroutine;

    // The notes
    List<Ref<engine::SpriteRenderer>> notes;
    List<int> GRIDtoNOTE;  ///< The last note shown, for each number of covered cells.
    float noteWaveRange = 0;
    float noteWaveSpeed = 0;
    float noteAlphaChangeSpeed = 0;
    List<NoteMotion> noteMotions;

    Ref<EliminateManager> manager;
    Cell ownCell;
    List<Ref<EliminateGrid>> lineGrids;  ///< Nearest first.
    int gridCount = 0;
    bool initialized = false;
};

}  // namespace core
