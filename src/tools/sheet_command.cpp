// `zodoz-tool sheet`: a contact sheet, for looking at templates and pictures without playing up to them.

#include "engine/animation/animator.h"
#include "engine/assets/templates.h"
#include "engine/host/log.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tools/commands.h"

namespace tools {
namespace {

using namespace engine;

// The limit is in pixels and applies to each side: Run compares it with the longer of width and
// height, so a long thin sheet is refused just like a square one.
constexpr float kLargestSheet = 8192;
constexpr float kLabelPixels = 13;

// Run settles the list of names and the grid first, then builds a world, lets Play fill the cells
// frame by frame, and saves the picture. The option fields are written by the command line through
// Declare and then read by the helpers; Run also rewrites `names` and `columns`, so the helpers
// must not be called before it has done so.
class SheetCommand : public Command {
public:
    bool Draws() const override { return true; }

    void Declare(CommandLine& line) override {
        line.Add("output", output, "The PNG file to write");
        line.Add("names", names, "Templates and sprites; a name that ends in * takes every template that begins so");
        line.Add("--cell", cell, "The side of each cell, in world units");
        line.Add("--columns", columns, "Cells in a row");
        line.Add("--zoom", zoom, "Pixels for each logical pixel");
        line.Add("--frames", frames, "Frames to run before drawing");
        line.Add("--strip", strip, "Shows each name this many times, at even ages up to --frames");
        line.Add("--state", state, "An animator state to play, in the templates that have it");
        line.Add("--background", background, "A colour");
        line.Add("--no-labels", noLabels, "Leaves out the names");
    }

    void Run() override {
        // Asked as "greater than", which "nan" is not.
        if (!(cell > 0) || !(zoom > 0) || columns < 1 || strip < 1 || frames < 0) {
            throw std::runtime_error(
                "--cell, --zoom, --columns and --strip must be positive, and --frames not negative");
        }
        // This comes before any counting, since the grid and Show's index both rest on the final
        // list. It also throws on an empty list, so `count` is at least 1 and the division by
        // `columns` below cannot be by zero.
        ExpandWildcards();
        const int count = static_cast<int>(names.size()) * strip;
        // Rows hold whole strips: with 8 columns and a strip of 3, 8 / 3 * 3 gives 6. A strip
        // longer than the row widens it instead, so a strip of 10 gives 10 columns.
        columns = strip > 1 ? std::max(columns / strip, 1) * strip : columns;
        columns = std::min(columns, count);
        // The row count rounds up: 10 cells in 8 columns give (10 + 7) / 8 = 2 rows.
        const Vec2 size = Pitch() * Vec2(columns, (count + columns - 1) / columns);
        const Vec2 pixels = glm::max(glm::round(size * PixelsPerUnit()), 1.f);
        if (std::max(pixels.x, pixels.y) > kLargestSheet) throw std::runtime_error("the sheet would be too large");

        const int errorsBefore = Log::ErrorCount();
        const World world({.screenSize = pixels});
        AddCamera(size);
        Play();
        Display::OpenOffScreen()->SavePng(output);
        // The PNG is already written at this point, so a failed run can still leave a picture to
        // look at.
        if (Log::ErrorCount() > errorsBefore) throw std::runtime_error("the sheet was drawn, but with errors");
    }

private:
    float PixelsPerUnit() const { return zoom * kPixelsPerUnit; }
    // With labels, each row gains 2.6 * 13 = 33.8 pixels below its cells, turned into world units.
    // Columns stay one cell apart.
    Vec2 Pitch() const { return {cell, cell + (noLabels ? 0 : 2.6f * kLabelPixels / PixelsPerUnit())}; }

    // The old list is moved out before the loop, so `names` can grow while it is read. A lone `*`
    // has an empty prefix and takes every template, while a pattern without a match adds nothing.
    void ExpandWildcards() {
        for (const std::string& name : std::exchange(names, {})) {
            if (!name.ends_with('*')) {
                names.push_back(name);
                continue;
            }
            for (const std::string& candidate : Templates::Names()) {
                if (candidate.starts_with(std::string_view(name).substr(0, name.size() - 1)))
                    names.push_back(candidate);
            }
        }
        if (names.empty()) throw std::runtime_error("no template has such a name");
    }

    void AddCamera(Vec2 size) const {
        const Ref<Node> node = Node::Create("camera");
        // Cells run right and down from the origin, so the middle of the sheet has a negative y.
        node->SetPosition({size.x / 2, -size.y / 2, -100});
        const Ref<Camera> camera = node->AddComponent<Camera>();
        camera->orthographicSize = size.y / 2;
        LoadValue(camera->clearColor,
                  Value{.kind = Value::Kind::Scalar, .key{}, .text = background, .children{}, .file = "--background"});
    }

    /// The copies of a strip are born at different frames, so that they differ in age when the last frame is drawn.
    void Play() const {
        for (int age = frames; age >= 0; age--) {
            for (int index = 0; index < static_cast<int>(names.size()) * strip; index++) {
                // With 10 frames and a strip of 3, the copies get ages 3, 6 and 10. The last copy
                // of a strip has the full age, and without a strip everything is born at the
                // start.
                if (frames * (index % strip + 1) / strip == age) Show(index, age);
            }
            // No step follows age 0, so a copy shown at a given age lives through exactly that
            // many steps.
            if (age > 0) World::Step();
        }
    }

    void Show(int index, int age) const {
        const std::string& name = names[index / strip];
        const Ref<Node> slot = Node::Create(name);
        // The slot sits at the centre of its cell. With 8 columns, index 9 falls in column 1, row
        // 1, and a cell of 1 puts its x at 1.5.
        slot->SetPosition({(index % columns + 0.5f) * cell, -(index / columns) * Pitch().y - cell / 2, 0});
        if (Templates::Exists(name)) {
            ShowTemplate(Templates::Require(name), slot);
        } else if (const Sprite sprite = Sprite::Load(name)) {
            Node::Create("sprite", slot)->AddComponent<SpriteRenderer>()->sprite = sprite;
        } else {
            throw std::runtime_error(fmt::format("there is no template or picture \"{}\"", name));
        }
        if (!noLabels) AddLabel(strip > 1 ? fmt::format("{} @{}", name, age) : name, slot);
    }

    void ShowTemplate(Ref<Node> source, Ref<Node> parent) const {
        // A UI template without a canvas of its own gets one in world space. The canvas is scaled
        // down by the same factor that enlarges its size, so it covers exactly one cell, and it is
        // switched on only once it is set up.
        if (source->GetComponent<RectTransform>() && !source->GetComponent<Canvas>()) {
            parent = Node::Create("canvas", parent);
            parent->SetActive(false);
            parent->SetLocalScale(Vec3(1 / kPixelsPerUnit));
            parent->AddComponent<RectTransform>()->SetSizeDelta(Vec2(cell * kPixelsPerUnit));
            parent->AddComponent<Canvas>()->worldSpace = true;
            parent->SetActive(true);
        }
        const Ref<Node> copy = Instantiate(source, parent);
        copy->SetActive(true);
        for (const Ref<Animator>& animator : copy->GetComponentsInChildren<Animator>()) {
            if (!state.empty() && animator->HasState(state)) animator->Play(state);
        }
    }

    void AddLabel(std::string text, Ref<Node> slot) const {
        const Ref<Node> node = Node::Create("label", slot);
        node->SetLocalPosition({0, -cell / 2, 0});
        // Undoes the zoom, so labels keep their size while the pictures grow.
        node->SetLocalScale(Vec3(1 / zoom));
        const Ref<TextMesh> label = node->AddComponent<TextMesh>();
        label->text = std::move(text);
        label->fontSize = kLabelPixels;
        label->alignment = TextAnchor::UpperCenter;
        label->wrapWidth = cell * PixelsPerUnit() - 4;
        label->outlineWidth = 1.5f;
        label->sortingLayer = "UI";
    }

    std::string output;
    std::vector<std::string> names;
    float cell = 1;
    int columns = 8;
    float zoom = 1.5f;
    int frames = 1;
    int strip = 1;
    std::string state;
    std::string background = "#4a5a9c";
    bool noLabels = false;
};

TOOL_COMMAND(SheetCommand, "sheet", "Draw templates and pictures side by side into a PNG");

}  // namespace
}  // namespace tools
