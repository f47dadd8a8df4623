/*
 * Turns the settings of a page into its finished record by way of one PageDraft that all the
 * readers share. ReadPieces has to come early, because it sets the size and creates the cells that
 * walls and cell settings then change through Grid. The cells are copied into the page only after
 * those changes. Tutorial steps also rely on the draft's size, to place a bubble that has nothing
 * to stand above.
 */
#include "tools/level/page_draft.h"

namespace tools::sketch {
namespace {

constexpr int kDefaultColours = 5;

Weights ReadColours(const Section& settings) {
    const Value* colours = settings.Find("colours");
    // The default is parsed as if the sketch had said 5, so both cases go through ReadWeights.
    return ReadWeights(colours ? *colours : Value::Parse(std::to_string(kDefaultColours), "the default colours"));
}

void ReadWalls(const Value& walls, PageDraft& draft) {
    // The text has no letter for -1, and any place off the board will do.
    const auto writable = [](int index) { return index < 0 ? core::kRows : index; };
    for (const Value& entry : walls.Entries()) {
        // The position in this list becomes the Direction, so the words must keep the order of
        // that enum.
        const auto side = static_cast<Direction>(ReadChoice(KeyOf(entry), {"above", "below", "left", "right"}));
        for (const Cell cell : ReadCells(entry)) {
            const Cell next = cell + StepOf(side);
            // A wall to the left of column 0 has -1 as its next column, which is recorded as
            // kRows. Naming the same side of a cell again replaces the earlier wall.
            draft.Grid(cell, entry).clapBoards[int(side)] = {side, cell.h, cell.w, writable(next.h), writable(next.w)};
        }
    }
}

void ReadNextCells(const Value& bySide, core::EliminateGridData& grid) {
    for (const Value& entry : bySide.Entries()) {
        const int side = ReadChoice(KeyOf(entry), {"up", "down", "left", "right"});
        const List<Cell> next = ReadCells(entry);
        // Both lists are reset first, so slots beyond the given cells hold their defaults and not
        // leftovers. Row i and column i together make one cell.
        auto& rows = (grid.nextGridsH[side] = {}).nexts;
        auto& columns = (grid.nextGridsW[side] = {}).nexts;
        if (next.Count() > rows.Count()) entry.Fail("a cell has at most three next cells in a direction");
        for (int i = 0; i < next.Count(); ++i) {
            rows[i] = next[i].h;
            columns[i] = next[i].w;
        }
    }
}

void ReadCellSettings(const Value& value, PageDraft& draft) {
    const Section entry(value, "at consumes weight next");
    for (const Cell cell : ReadCells(entry.Require("at"))) {
        core::EliminateGridData& grid = draft.Grid(cell, value);
        // A setting that is left out keeps the value the cell already has, so a later entry can
        // change one without repeating the others.
        grid.weight = entry.Int("weight", grid.weight);
        if (const Value* consumes = entry.Find("consumes")) grid.varyType = ReadType(*consumes);
        if (const Value* next = entry.Find("next")) ReadNextCells(*next, grid);
    }
}

core::TutoralWave ReadTutorialStep(const Value& value, const PageDraft& draft) {
    const Section entry(value, "say at swap tap touch show inOrder taps booster point missiles");
    const auto cellsOf = [&](std::string_view key) {
        const Value* cells = entry.Find(key);
        return cells ? ReadCells(*cells) : List<Cell>{};
    };
    core::TutoralWave step;
    if (const Value* say = entry.Find("say")) step.info = say->Text();

    List<Cell> touched = cellsOf("swap");
    touched.Append(cellsOf("tap"));
    touched.Append(cellsOf("touch"));
    List<Cell> shown = cellsOf("show");
    // Touched cells are also shown, without listing a cell twice.
    for (const Cell cell : touched) {
        if (!shown.Contains(cell)) shown.push_back(cell);
    }
    SplitCells(touched, step.interactGridsH, step.interactGridsW);
    SplitCells(shown, step.showGridsH, step.showGridsW);
    SplitCells(cellsOf("missiles"), step.missleGridH, step.missleGridW);
    step.isInOrder = entry.Bool("inOrder", false);
    // Giving "tap" turns tapping on unless "taps" says otherwise.
    step.enableTap = entry.Bool("taps", entry.Find("tap") != nullptr);

    // Left to itself, the bubble stands two rows above whatever the step shows.
    Cell bubble{draft.size.rows / 2, draft.size.columns / 2};
    // The highest shown row counts: with rows 3 and 4 shown, the bubble goes to row 6. An explicit
    // "at" still overrides this.
    if (!shown.empty()) bubble.h = std::ranges::max(shown, {}, &Cell::h).h + 2;
    if (const Value* at = entry.Find("at")) bubble = ReadCell(*at);
    step.infoH = bubble.h;
    step.infoW = bubble.w;

    if (const Value* booster = entry.Find("booster")) {
        step.uiProp = core::PropType(ReadChoice(*booster, {"Hammer", "Horizon", "Vertical", "Shuffle"}));
    }
    if (const Value* point = entry.Find("point")) step.target = ReadChoice(*point, {"moves", "goals"});
    return step;
}

}  // namespace

core::EliminateGridData& PageDraft::Grid(Cell cell, const Value& where) {
    // The check must come first, since the optional of a hole has nothing to refer to.
    if (!Has(cell)) where.Fail(fmt::format("there is no cell at {}", NameOf(cell)));
    return *grids[cell.h][cell.w];
}

List<Cell> PageDraft::Cells() const {
    List<Cell> cells;
    std::ranges::copy_if(core::kAllCells, std::back_inserter(cells), [this](Cell cell) { return Has(cell); });
    return cells;
}

core::EliminatePageData ReadPage(const Section& settings) {
    const auto draft = std::make_unique<PageDraft>();
    draft->colours = ReadColours(settings);
    ReadPieces(settings, *draft);
    ReadFlow(settings, *draft);
    if (const Value* walls = settings.Find("walls")) ReadWalls(*walls, *draft);
    for (const Value* entry : settings.Each("cells")) ReadCellSettings(*entry, *draft);

    core::EliminatePageData& page = draft->page;
    for (const Value* step : settings.Each("tutorial"))
        page.tutoralData.waves.push_back(ReadTutorialStep(*step, *draft));
    // These are copies, so a change to the draft's cells after this loop would not reach the page.
    for (const Cell cell : draft->Cells()) page.grids.push_back(*draft->grids[cell.h][cell.w]);

    const Value* fill = settings.Find("fill");
    const Weights random = fill ? ReadWeights(*fill) : draft->colours;
    page.randomItem = {random.types, random.rates};
    const Value* size = settings.Find("size");
    // A given size changes only the recorded width and height, not the cells.
    const Size recorded = size ? ReadSize(*size) : draft->size;
    page.width = recorded.columns;
    page.height = recorded.rows;
    page.connectToPrePage = settings.Bool("connects", false);
    page.forbidSingleTapStep = settings.Int("noTapsFor", 0);
    if (const Value* next = settings.Find("next")) page.moveDirection = ReadDirection(*next);
    // `page` is a reference into the draft, so without the move the whole record would be copied.
    return std::move(page);
}

}  // namespace tools::sketch
