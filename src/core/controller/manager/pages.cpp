// A level's pages, the slides between them, and the view on them.

#include "core/board/page.h"
#include "core/controller/board_view.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"
#include "core/presentation/gaming_ui.h"
#include "core/presentation/mini_game.h"
#include "core/rules/react.h"
#include "engine/host/device.h"
#include "engine/render/camera.h"

namespace core {
namespace {

// Counted from the moment the last page is shown, so the player can look at it before the preview
// starts to slide.
constexpr float kPreviewPause = 2;
constexpr float kPauseBeforeSlide = 0.5f;

/// Where a page slides to when it is done: two cells more than its own size.
Vec3 SlideOffset(const EliminatePage& page) {
    // The step gives the direction and the sign. With w 1 and h 0 the offset is (8.36, 0, 0).
    const Cell step = StepOf(page.PageMoveDirection());
    return Vec3(step.w * 8.36f, step.h * 10.64f, 0);
}

/// Shows two pages at `rate` of the way through a slide that carries both along `offset`.
void PlaceSliding(const EliminatePage& leaving, const EliminatePage& coming, Vec3 offset, float rate) {
    // The two pages stay exactly one offset apart. At rate 0.25 the leaving page stands at a
    // quarter of the offset and the coming one at minus three quarters; at rate 1 the coming page
    // would be at the origin.
    leaving.GetNode()->SetPosition(offset * rate);
    coming.GetNode()->SetPosition(offset * (rate - 1));
}

// The slide loops stop once the rate reaches 1 without placing the pages there, so this sets the
// final positions. The page that left goes back to zero too, ready to be shown again.
void EndSlide(const EliminatePage& left, const EliminatePage& come) {
    left.GetNode()->SetActive(false);
    left.GetNode()->SetPosition({});
    come.GetNode()->SetPosition({});
}

/// Its merged displays are drawn first, because only the current page's are kept up to date.
void PutAway(EliminatePage& page) {
    page.RefreshVirusShow();
    page.RefreshGrassShow();
    page.RefreshPlasticineShow();
    page.GetNode()->SetActive(false);
}

float TutoralDelay(int pageIndex, int pageCount) {
    if (pageCount == 1) return 1.1f;
    return pageIndex == 0 ? 0.3f : 1.2f;
}

}  // namespace

// Needs at least one page in the level data, because the first becomes current. While a page is
// being initialised currentPage already points to it, so manager calls that read currentPage reach
// the page under construction.
void EliminateManager::InitialPages() {
    for (const EliminatePageData& pageData : currentLevelData->pages) {
        const int index = pages.Count();
        currentPage = Node::Create("page_" + std::to_string(index), pageRoot)->AddComponent<EliminatePage>();
        pages.push_back(currentPage);
        currentPage->InitialPage(pageData, this, index);
    }
    currentPage = pages[0];
    view->InitialBackground();

    // The preview puts the pages away itself and calls StartCurrentPage at its end, so nothing
    // below may run here as well.
    if (currentLevelData->preView && pages.Count() > 1) {
        Start(PreViewPageMove());
        return;
    }
    isPageMove = false;
    for (int i = 1; i < pages.Count(); ++i) PutAway(*pages[i]);
    StartCurrentPage();
}

// Shared last step of a plain start, of the preview and of a slide to the next page. currentPage
// must be set before the call, since the tutorial data, the tutorial delay and the grid background
// are all taken from it.
void EliminateManager::StartCurrentPage() {
    InitialTutoral();
    enableInteraction = true;
    moves.interactSucceed = false;
    moves.destroyedTypes.clear();
    flow.isStartShow = true;
    CheckGridsReactions();
    CheckFall(false);

    ShowTutoral(false, TutoralDelay(currentPage->PageIndex(), pages.Count()));
    view->ReplaceGridsBackground(currentPage);
    // Cleared only here, so after a slide or preview the match and fall checks above still run
    // with isPageMove set.
    isPageMove = false;
    reactions->CheckGridDyeAtFirst();
    if (miniGame) miniGame->StartPage();
}

// Input stays off until StartCurrentPage turns it on again, so a routine that calls this must end
// there.
void EliminateManager::BeginPageMove() {
    enableInteraction = false;
    isPageMove = true;
    gamingUI->ClearFunctionButtonState();
}

/// Shows the pages from the last back to the first.
Routine EliminateManager::PreViewPageMove() {
    BeginPageMove();
    view->ShowLiveBackground();
    for (const Ref<EliminatePage>& page : pages) PutAway(*page);
    pages.back()->GetNode()->SetActive(true);
    co_await Delay(kPreviewPause);

    float rate = 0;
    for (int i = pages.Count() - 2; i >= 0; --i) {
        pages[i]->GetNode()->SetActive(true);
        for (; rate < 1; rate += Time::Delta()) {
            // This is the later forward slide of page i run backwards: the same offset, negated.
            PlaceSliding(*pages[i + 1], *pages[i], -SlideOffset(*pages[i]), rate);
            co_await NextFrame();
        }
        EndSlide(*pages[i + 1], *pages[i]);
        // Keeps the overshoot, so that the slides join without a jerk: a rate of 1.02 starts the
        // next at 0.02. After a very long frame the rest may still be 1 or more, and the next
        // slide is then skipped straight to its end.
        rate -= 1;
    }

    co_await Frames(2);
    flow.startForbidCountDown = -1;
    StartCurrentPage();
}

void EliminateManager::ViewPageMoveToNext() {
    if (!flow.pageSlide && !IsLastPage()) flow.pageSlide = Start(ChangeViewPageToNextMove());
}

// Relies on the caller's IsLastPage check for the index of the next page. Both pages are held in
// locals because currentPage changes on the way.
Routine EliminateManager::ChangeViewPageToNextMove() {
    const Ref<EliminatePage> done = currentPage;
    const Ref<EliminatePage> next = pages[done->PageIndex() + 1];
    BeginPageMove();
    mover->HideHint();
    co_await Delay(kPauseBeforeSlide);

    view->ShowLiveBackground();
    done->ShowPageGridBackground(false);
    done->ShowBackgroundStaticPieces();
    next->GetNode()->SetActive(true);
    for (float rate = 0; rate < 1; rate += Time::Delta()) {
        PlaceSliding(*done, *next, SlideOffset(*done), rate);
        co_await NextFrame();
    }
    EndSlide(*done, *next);
    // Until this line GetCurrentGrids and GetGridPosition still answer for the leaving page. The
    // items taken over are added before StartCurrentPage looks for matches and falls.
    currentPage = next;
    next->AddPrePageItems(done->GetGrids());

    co_await Frames(2);
    StartCurrentPage();
}

// With no page yet this is true, which keeps ViewPageMoveToNext from starting a slide.
bool EliminateManager::IsLastPage() const {
    return !currentPage || currentPage->PageIndex() >= pages.Count() - 1;
}

// Null before the first page exists. The pointer leads into the current page, so fetch it anew
// after a page change.
const GridTable* EliminateManager::GetCurrentGrids() const {
    return currentPage ? &currentPage->GetGrids() : nullptr;
}

const Board<Ref<EliminateItem>>* EliminateManager::GetCollectors() const {
    return currentPage ? &currentPage->GetCollectors() : nullptr;
}

// Without a page the result is the zero vector, which a caller can't tell from a cell at the
// origin.
Vec3 EliminateManager::GetGridPosition(int h, int w) const {
    return currentPage ? currentPage->GetGridPosition(h, w) : Vec3();
}

ScreenOffset EliminateManager::ScreenTopOffset() const {
    return BoardView::ScreenTopOffset();
}

Vec2 EliminateManager::ScreenScale() const {
    return baseCamera->ViewSize();
}

void EliminateManager::SetBackground(std::string name) {
    view->backgroundName = std::move(name);
}

void EliminateManager::SetBackground(engine::Sprite sprite) {
    view->backgroundSprite = sprite;
}

void EliminateManager::ShakeScreen(ScreenShakeArea area, bool isScreenShake, bool isVibrate) {
    if (currentPage) view->Shake(area, isScreenShake, isVibrate);
}

void EliminateManager::ShakeScreenComplete() {
    view->ShakeComplete();
}

// The type counts from 1: type 1 gives 20 ms, type 3 gives 400 ms, and 0 or 4 does nothing.
void EliminateManager::Vibrate(int vibrateType) {
    constexpr Array<int, 3> kMilliseconds{20, 60, 400};
    if (enableVibration && vibrateType >= 1 && vibrateType <= kMilliseconds.Count()) {
        engine::Device::Vibrate(kMilliseconds[vibrateType - 1]);
    }
}

}  // namespace core
