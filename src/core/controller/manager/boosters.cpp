// Boosters: the four that the player uses on the board, and the special pieces that come from outside the level.

#include <algorithm>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/controller/tutoral.h"
#include "core/presentation/gaming_ui.h"
#include "core/rules/react.h"
#include "core/rules/rule.h"
#include "engine/render/camera.h"

namespace core {
namespace {

using Grids = List<Ref<EliminateGrid>>;

/// The host may offer boosters for an advert when fewer moves than this are left.
constexpr int kVideoOfferMoves = 10;

/// A line's direction is the parity of a draw below `lineDraw`.
List<ItemType> PrePropTypeToItemType(const List<PrePropType>& props, int lineDraw = 10) {
    // A None in `props` adds nothing, so the result can be shorter than the list passed in; the
    // other pieces keep their order.
    List<ItemType> pieces;
    for (const PrePropType prop : props) {
        switch (prop) {
            case PrePropType::Bomb: pieces.push_back(ItemType::Bomb); break;
            case PrePropType::Missle: pieces.push_back(ItemType::Missle); break;
            case PrePropType::Exchange: pieces.push_back(ItemType::Exchange); break;
            case PrePropType::Line:
                // The upper end of the draw is exclusive, which DealShuffled relies on when it
                // draws an index, so 10 gives 0 to 9: five even draws for Vertical and five odd
                // ones for Horizon. An even `lineDraw` keeps the two equally likely.
                pieces.push_back(Random::Range(0, lineDraw) % 2 == 0 ? ItemType::Vertical : ItemType::Horizon);
                break;
            case PrePropType::None: break;
        }
    }
    return pieces;
}

// A single draw from 1 to 89 picks the bundle and, in the middle band, the direction of the line
// as well: 30 gives two bombs, 45 a Missle with Vertical, 46 a Missle with Horizon, and 61 one
// Exchange.
List<ItemType> DrawAdvertBonus() {
    const int draw = Random::Range(1, 90);
    if (draw <= 30) return {ItemType::Bomb, ItemType::Bomb};
    if (draw <= 60) return {ItemType::Missle, draw % 2 == 1 ? ItemType::Vertical : ItemType::Horizon};
    return {ItemType::Exchange};
}

/// Deals out cells for special pieces, best first. Colour balls are kept apart, since two side by side clear the board.
class CellDealer {
public:
    // Colour balls already on the board are marked before anything is dealt, so a new one is kept
    // away from them too, not just from those dealt here.
    CellDealer(Grids candidates, const GridTable& grids) : candidates(std::move(candidates)) {
        for (const Cell cell : kAllCells) {
            const Ref<EliminateGrid> grid = At(grids, cell);
            const Ref<EliminateItem> item = grid ? grid->GetMatchItem() : nullptr;
            if (item && item->GetItemType() == ItemType::Exchange) MarkColourBall(cell);
        }
    }

    // The result runs parallel to `pieces`: cell i is for piece i. Earlier pieces take the better
    // cells. There must be at least as many candidates left as pieces, since Deal takes one from
    // the list each time without checking.
    Grids DealInOrder(const List<ItemType>& pieces) {
        Grids cells;
        for (const ItemType piece : pieces) cells.push_back(Deal(piece));
        return cells;
    }

    /// The pieces other than colour balls then change cells among themselves at random.
    Grids DealShuffled(const List<ItemType>& pieces) {
        // Dealing in order first settles the colour balls, whose cells were chosen for their
        // distance from one another. For Bomb, Exchange, Missle on cells a, b, c, `loose` becomes
        // a and c; a draw of 1 sends the Bomb to c and leaves a for the Missle, while the Exchange
        // stays on b.
        Grids cells = DealInOrder(pieces);
        Grids loose;
        for (int i = 0; i < pieces.Count(); ++i) {
            if (pieces[i] != ItemType::Exchange) loose.push_back(cells[i]);
        }
        for (int i = 0; i < pieces.Count(); ++i) {
            if (pieces[i] == ItemType::Exchange) continue;
            // `loose` holds exactly one cell for each piece still to be seated, so it is not empty
            // here, and removing the drawn cell keeps two pieces from sharing it.
            const int drawn = Random::Range(0, loose.Count());
            cells[i] = loose[drawn];
            loose.RemoveAt(drawn);
        }
        return cells;
    }

private:
    // Takes the front candidate, except that a colour ball takes the first one that is neither a
    // colour ball's cell nor beside one. When no candidate is far enough away, the index stays 0
    // and the colour ball takes the best cell after all, so a piece is never refused.
    Ref<EliminateGrid> Deal(ItemType piece) {
        int index = 0;
        if (piece == ItemType::Exchange) {
            const auto apart = std::ranges::find_if(
                candidates, [this](const Ref<EliminateGrid>& grid) { return !At(nearColourBall, CellOf(*grid)); });
            if (apart != candidates.end()) index = static_cast<int>(apart - candidates.begin());
            // Marking must come before the next deal, or a second colour ball in the same batch
            // could land beside this one.
            MarkColourBall(CellOf(*candidates[index]));
        }
        const Ref<EliminateGrid> grid = candidates[index];
        candidates.RemoveAt(index);
        return grid;
    }

    void MarkColourBall(Cell cell) {
        nearColourBall[cell.h][cell.w] = true;
        for (const EliminateDirection side : kSides) {
            // The board test has to come before the write: a cell on the edge has neighbours
            // outside the array.
            if (const Cell next = cell + StepOf(side); IsOnBoard(next)) nearColourBall[next.h][next.w] = true;
        }
    }

    // Cells not yet dealt. Each deal removes its cell, so one dealer can serve several batches
    // without handing out a cell twice.
    Grids candidates;
    Board<bool> nearColourBall{};
};

}  // namespace

bool EliminateManager::IsUIPropSelected() const {
    return gamingUI && gamingUI->IsFunctionButtonClicked();
}

// Without a tutorial every booster may be used; with one, the tutorial decides.
bool EliminateManager::IsInteractUIProp(PropType propType) const {
    return !tutoral || tutoral->IsInteractUIProp(propType);
}

void EliminateManager::OnOneFunctionButtonClicked(PropType propType) {
    if (IsInteractUIProp(propType)) ShowTutoral(true, -1);
}

void EliminateManager::OnlyClickOneGrid(Ref<EliminateGrid> clickedGrid) {
    if (tutoral->IsInteractGrid(clickedGrid, 0, false)) gamingUI->OnOneGridClicked(clickedGrid);
}

bool EliminateManager::CanHammerHit(Ref<EliminateGrid> hammerGrid) const {
    return reactions->CanHammerHit(hammerGrid);
}

void EliminateManager::HammerButtonEvent(Ref<EliminateGrid> hammerGrid) {
    reactions->HammerReaction(hammerGrid);
    requests.shouldHint = true;
}

void EliminateManager::HorizonButtonEvent(Ref<EliminateGrid> horizonGrid, Ref<Node> crossEffect, Callback OnComplete) {
    reactions->Start(reactions->UICrossReaction(horizonGrid, crossEffect, std::move(OnComplete)));
}

void EliminateManager::VerticalButtonEvent(Ref<EliminateGrid> verticalGrid, Callback OnComplete) {
    // The hint is requested before the caller's callback runs, and only once the sweep has ended,
    // so the search looks at the board that the sweep leaves behind.
    const Callback onSwept = Bind([this, OnComplete] {
        requests.shouldHint = true;
        OnComplete();
    });
    reactions->Start(reactions->UILineReaction(verticalGrid, false, onSwept));
}

bool EliminateManager::ShuffleButtonEvent() {
    std::optional<List<EliminateRefreshInfo>> layout = rules->UIRefreshGrids();
    // Leaving before the sound and the slide means that a false result has changed nothing on the
    // board, so the caller can treat the booster as not spent.
    if (!layout || layout->empty()) return false;
    reactions->RefreshGrids(std::move(*layout));
    PlaySound(EliminateSoundType::Refresh);
    return true;
}

void EliminateManager::UsedOneButtonProp(PropType propType) {
    CallHost(host.OnPropUsed, propType);
}

void EliminateManager::BuyProp(PropType propType) {
    CallHost(host.OnBuyProp, propType);
}

void EliminateManager::SetUIPropUsable(bool enableHammer, bool enableHorizon, bool enableVertical, bool enableShuffle) {
    if (gamingUI) gamingUI->SetUIPropUsable(enableHammer, enableHorizon, enableVertical, enableShuffle);
}

void EliminateManager::ChangePropCount(PropType propType, int count, int freeSeconds) {
    if (gamingUI) gamingUI->ChangePropCount(propType, count, freeSeconds);
}

void EliminateManager::CheckUIPropPrompt() {
    if (gamingUI) gamingUI->CheckUIPropPromptState();
}

Vec2 EliminateManager::GetUIPropButtonScreenPosition(PropType propType) const {
    return gamingUI ? Vec2(gamingUI->GetPropScreenPosition(propType)) : Vec2();
}

void EliminateManager::SetPreProps(const List<PrePropType>& preProps, bool watched,
                                   ActivityPropSendShowStyle activityPropSendStyle,
                                   const List<PrePropType>& activityProps) {
    // Starting from an empty record drops whatever was still waiting from an earlier call and lets
    // the count below add up from zero. Two activity pieces and three sorted others give a count
    // of 5, the number of cells that PlaceWaitingProps will ask for.
    waitingProps = {};
    if (activityPropSendStyle != ActivityPropSendShowStyle::None && !activityProps.empty()) {
        waitingProps.activityPropSendShowStyle = activityPropSendStyle;
        waitingProps.activitySendProps = PrePropTypeToItemType(activityProps);
        waitingProps.preSendPropCount = activityProps.Count();
    }

    List<ItemType> pieces = PrePropTypeToItemType(preProps);
    if (watched) pieces.Append(DrawAdvertBonus());
    waitingProps.preSendProps = EliminateReact::SortPrePropTypes(pieces);
    waitingProps.preSendPropCount += waitingProps.preSendProps.Count();
}

/// False when none are waiting, or they must go on waiting for the tutorial or for enough cells.
bool EliminateManager::PlaceWaitingProps() {
    if (waitingProps.preSendPropCount == 0 || ShouldTutoral()) return false;
    // Cells are requested for both batches at once. If there are too few, nothing is placed and
    // the record stays as it is, so the next rest of the board tries again.
    Grids candidates = rules->GetCanGenerateGrids(waitingProps.preSendPropCount);
    if (candidates.Count() < waitingProps.preSendPropCount) return false;

    // The record is emptied before anything starts, so a later pass finds a count of zero and
    // cannot place the same pieces twice.
    const WaitingProps props = std::exchange(waitingProps, {});
    // Both batches share this dealer. The activity pieces, dealt first, get the better cells, and
    // the colour balls among them still keep those of the second batch at a distance.
    CellDealer dealer(std::move(candidates), *GetCurrentGrids());
    if (props.activityPropSendShowStyle != ActivityPropSendShowStyle::None) {
        // While this is false, TakesInput refuses moves and PrepareNextMove looks for no hint.
        enableInteraction = false;
        reactions->ActivitySendProp(props.activityPropSendShowStyle, props.activitySendProps,
                                    dealer.DealInOrder(props.activitySendProps), props.preSendProps.Count());
    }
    if (!props.preSendProps.empty()) {
        reactions->Start(reactions->SetPreProps(dealer.DealShuffled(props.preSendProps), props.preSendProps, false));
    }
    return true;
}

void EliminateManager::BasketPropToGrid(Ref<EliminateGrid> missleGrid, Ref<EliminateGrid> bombGrid,
                                        Ref<EliminateGrid> exchangeGrid) {
    // The Missle is always placed, while the other two cells may be null. A null cell is skipped
    // together with its piece, which keeps the two lists aligned.
    Grids cells{missleGrid};
    List<ItemType> pieces{ItemType::Missle};
    for (const auto& [grid, piece] :
         {std::pair(bombGrid, ItemType::Bomb), std::pair(exchangeGrid, ItemType::Exchange)}) {
        if (!grid) continue;
        cells.push_back(grid);
        pieces.push_back(piece);
    }
    reactions->Start(reactions->SetPreProps(std::move(cells), std::move(pieces), true));
}

void EliminateManager::TryOpenVideoPropChest(Ref<EliminateGrid> syntheticGrid) {
    // Nine moves left qualify and ten do not. A level already won makes no offer.
    if (!gamingUI || gamingUI->InteractionCountDown() >= kVideoOfferMoves || isWin) return;
    CallHost(host.OpenVideoPropChest, Vec2(baseCamera->WorldToScreenPoint(syntheticGrid->Position())));
}

void EliminateManager::VideoPropToGrid(const List<PrePropType>& videoPropTypes, Vec2 startScreenPosition) {
    List<ItemType> pieces = PrePropTypeToItemType(videoPropTypes, 100);
    if (!rules || !reactions) return;
    Grids cells = rules->GetCanGenerateGrids(pieces.Count());

    // Pieces without a cell are dropped rather than kept waiting as in PlaceWaitingProps: three
    // pieces and two cells leave two of each, and the third piece is lost. The lists must have
    // equal length, because they are matched by index.
    const size_t count = std::min(pieces.size(), cells.size());
    pieces.resize(count);
    cells.resize(count);
    if (count > 0) reactions->VideoPropToGrid(cells, pieces, startScreenPosition);
}

}  // namespace core
