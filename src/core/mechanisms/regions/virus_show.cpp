/*
 * Shows one corner tile's region pieces, plus a bubble that has to be asked for after `SetVirus`,
 * which switches it off.
 */
#include "core/mechanisms/regions/virus_show.h"

#include "core/mechanisms/display.h"

namespace core {

ENGINE_COMPONENT(EliminateVirusShow);

void EliminateVirusShow::SetVirus(int state) {
    HideBubble();
    pieces.ShowRegion(state);
}

void EliminateVirusShow::HideAll() {
    pieces.HideAll();
    HideBubble();
}

int EliminateVirusShow::RandomBubbleIndex() {
    // A negative index means that no bubble has been drawn yet.
    if (randBubbleIndex < 0) randBubbleIndex = Random::Looks().Range(0, bubbles.Count());
    return randBubbleIndex;
}

void EliminateVirusShow::ShowBubble() {
    bubbles[RandomBubbleIndex()]->SetActive(true);
}

void EliminateVirusShow::HideBubble() {
    HideEach(bubbles);
}

}  // namespace core
