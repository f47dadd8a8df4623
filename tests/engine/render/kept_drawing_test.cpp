/*
 * Draws a scene twice for each frame, once into a list that lives from frame to frame and reuses
 * what it kept, and once into a new list worked out from nothing, and asks that the two match bit
 * for bit. The fixture's Draw() does both and notes how much work the kept one took, so that the
 * tests can also tell reuse from a frame made whole. Three small components stand for what a game
 * may add: an effect with a field of its own, a renderer that cannot tell its changes, and one
 * that wrongly claims to. The last test leaves scenes aside and feeds lists of inputs straight to
 * MeshInputs.
 */
#include <cstring>
#include <functional>

#include <gmock/gmock.h>

#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/render/scene_drawing.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/log_capture.h"
#include "support/world_test.h"

namespace engine {

/// A shadow of its own kind, which reads a field that the plain shadow does not have.
class LiftedShadow : public Shadow {
public:
    // The plain shadow runs first, so the lift raises every vertex that it leaves in the list.
    void ModifyMesh(std::vector<Vertex>& triangles) override {
        Shadow::ModifyMesh(triangles);
        for (Vertex& vertex : triangles) vertex.position.y += lift;
    }

    // A bare float: writing it calls nothing, so a new value has to be found by other means when
    // the frame is drawn.
    float lift = 0;
};

ENGINE_COMPONENT(LiftedShadow);

/// A game's own renderer with a plain field, which cannot tell when it changes.
class Swaying : public Renderer {
public:
    // The quad depends on `offset` alone, so painting it again with the same offset gives the same
    // vertices, which can then count as kept.
    void Draw(Painter& painter) const override { painter.Stamp({}, {offset, 0}, {1, 1}, 0, kWhite); }

    float offset = 0;
};

ENGINE_COMPONENT(Swaying);

/// One that says that it tells its changes, and does not.
class Careless : public Swaying {
public:
    using ChangesNoted = Careless;
};

ENGINE_COMPONENT(Careless);

namespace {

// Stricter than == for floats: 0 and -0 differ here, while a NaN equals one of the same bits. Any
// padding in T would be compared too, so it suits types that have none.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// Equal to the last bit of every field of every vertex, and in every command.
testing::AssertionResult SameLists(const DrawList& kept, const DrawList& fresh) {
    // The counts must match before the loop, which reads both lists by one index.
    if (kept.vertices.size() != fresh.vertices.size()) {
        return testing::AssertionFailure() << kept.vertices.size() << " vertices against " << fresh.vertices.size();
    }
    for (size_t i = 0; i < kept.vertices.size(); i++) {
        const Vertex& a = kept.vertices[i];
        const Vertex& b = fresh.vertices[i];
        // Compared field by field, not as one block of memory, so that a new field of Vertex has
        // to be added here to be checked.
        if (!SameBits(a.position, b.position) || !SameBits(a.uv, b.uv) || !SameBits(a.color, b.color) ||
            a.sprite != b.sprite || !SameBits(a.normal, b.normal) || !SameBits(a.uv1, b.uv1) ||
            !SameBits(a.uv3, b.uv3)) {
            return testing::AssertionFailure() << "vertex " << i << " differs";
        }
    }
    if (kept.commands.size() != fresh.commands.size()) return testing::AssertionFailure() << "the commands differ";
    for (size_t i = 0; i < kept.commands.size(); i++) {
        const DrawList::Command& a = kept.commands[i];
        const DrawList::Command& b = fresh.commands[i];
        if (a.material != b.material || !SameBits(a.clip, b.clip) || a.first != b.first || a.count != b.count) {
            return testing::AssertionFailure() << "command " << i << " differs";
        }
    }
    if (!SameBits(kept.background, fresh.background)) return testing::AssertionFailure() << "the backgrounds differ";
    return testing::AssertionSuccess();
}

// Looser than SameLists: it leaves out normals, further texture coordinates, commands and
// background. It serves to tell that a change shows, so a change to a command's clip alone would
// count as no change. The sizes are compared first, as std::equal is given no end for the second
// list.
bool SameVertices(const DrawList& a, const DrawList& b) {
    return a.vertices.size() == b.vertices.size() &&
           std::equal(a.vertices.begin(), a.vertices.end(), b.vertices.begin(), [](const Vertex& x, const Vertex& y) {
               return SameBits(x.position, y.position) && SameBits(x.uv, y.uv) && SameBits(x.color, y.color) &&
                      x.sprite == y.sprite;
           });
}

// Adds up the runs that the list marks as kept; a sum equal to the list's own vertex count means
// that nothing in it was made anew.
size_t KeptVertices(const DrawList& list) {
    size_t kept = 0;
    for (const DrawList::Kept& run : list.kept) kept += run.count;
    return kept;
}

class KeptDrawingTest : public WorldTest {
protected:
    // The switch outlasts a test, so it is put back on for whichever test runs next, even if one
    // ends between the two drawings.
    ~KeptDrawingTest() override { KeepBetweenFrames(true); }

    /// The next frame of the list drawn frame after frame, from what it kept, and the frame worked out anew, which
    /// leaves what is kept alone.
    std::pair<const DrawList&, DrawList> Draw() {
        KeepBetweenFrames(true);
        DrawFrame(shown);
        // Read before the second drawing, since it tells of the last frame drawn and would
        // otherwise describe the fresh one.
        work = LastFrameWork();
        DrawList fresh;
        KeepBetweenFrames(false);
        DrawFrame(fresh);
        KeepBetweenFrames(true);
        // The first of the pair refers to `shown` itself, so the next Draw() rewrites what a
        // caller holds; whoever needs the older frame must copy it. The fresh list is the caller's
        // own.
        return {shown, std::move(fresh)};
    }

    // Must live as long as the test, as each frame is drawn from what the one before left in it.
    DrawList shown;
    /// What drawing `shown` did.
    FrameWork work;
};

TEST_F(KeptDrawingTest, WhatIsKeptFollowsEveryChangeOfTheSceneAndItsGraphics) {
    const Ref<Node> root = Spawn(R"(
subject:
  children:
    camera: {position: [0, 0, -10], Camera: {orthographicSize: 6.4, layers: [Default]}}
    piece: {SpriteRenderer: {sprite: ui/pill;fill=berry}}
    group:
      SortingGroup: {sortingOrder: 1}
      children:
        a: {position: [1, 0, 0], SpriteRenderer: {sprite: ui/panel;fill=cream, sortingOrder: 3}}
        b: {position: [-1, 0, 0], SpriteRenderer: {sprite: ui/pill;fill=amber}}
    canvas:
      RectTransform: {size: [720, 1280]}
      Canvas: {}
      children:
        panel:
          RectTransform: {size: [300, 200]}
          Image: {sprite: ui/panel;fill=cream, type: Sliced}
          RectMask: {}
          CanvasGroup: {alpha: 0.8}
          children:
            title:
              RectTransform: {anchor: [0, 0, 1, 1], size: [-20, -20]}
              Text: {text: Level 6, fontSize: 40, bestFit: true}
              Shadow: {}
              Outline: {}
              VerticalGradient: {top: [1, 0, 0, 1]}
            bar: {RectTransform: {size: [100, 20]}, Image: {type: Filled, fillAmount: 0.5}}
            lifted: {RectTransform: {size: [50, 50]}, Image: {}, LiftedShadow: {}}
)");
    // Looked up once, before anything changes, so that these nodes stay at hand after one is
    // switched off or moved to a parent where its old path no longer finds it.
    const Ref<Node> panel = root->Find("canvas/panel");
    const Ref<Node> title = panel->Find("title");
    const Ref<Text> text = title->GetComponent<Text>();
    const Ref<Image> image = panel->GetComponent<Image>();
    const Ref<Image> bar = panel->Find("bar")->GetComponent<Image>();
    const Ref<Node> groupA = root->Find("group/a");

    // The changes add up and run in this order, each on the scene that those before it left. Some
    // undo an earlier one, as the outline goes off and on again and the panel's alpha runs from
    // 0.8 through 0.3 and 0 to 1. A new entry must alter some vertex in the state it meets.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"text changed", [&] { text->text = "Level 7"; }},
        {"text coloured",
         [&] {
             text->color = {0.2f, 0.9f, 0.4f, 0.7f};
         }},
        {"text outlined", [&] { text->outlineColor = kWhite, text->outlineWidth = 2; }},
        {"rectangle resized",
         [&] {
             panel->GetComponent<RectTransform>()->SetSizeDelta({360, 120});
         }},
        {"panel moved",
         [&] {
             panel->SetLocalPosition({40, -30, 0});
         }},
        {"panel turned", [&] { panel->SetLocalAngle(5); }},
        {"effect switched off", [&] { title->GetComponent<Outline>()->SetEnabled(false); }},
        {"effect's field written",
         [&] {
             title->GetComponent<Shadow>()->effectDistance = {3, -3};
         }},
        {"gradient's colour written", [&] { title->GetComponent<VerticalGradient>()->bottom = kWhite; }},
        {"effect switched on", [&] { title->GetComponent<Outline>()->SetEnabled(true); }},
        {"effect of its own kind", [&] { panel->Find("lifted")->GetComponent<LiftedShadow>()->lift = 7; }},
        {"sprite swapped", [&] { image->sprite = Sprite::Load("ui/pill;fill=amber"); }},
        {"filled further", [&] { bar->fillAmount = 0.75f; }},
        {"fill turned round", [&] { bar->fillOrigin = FillOrigin::Radial; }},
        {"tinted",
         [&] {
             image->tint = {0.5f, 0.5f, 0.5f, 1};
         }},
        {"faded", [&] { panel->GetComponent<CanvasGroup>()->alpha = 0.3f; }},
        {"faded out", [&] { panel->GetComponent<CanvasGroup>()->alpha = 0; }},
        {"faded in", [&] { panel->GetComponent<CanvasGroup>()->alpha = 1; }},
        {"node deactivated", [&] { title->SetActive(false); }},
        {"node activated", [&] { title->SetActive(true); }},
        {"renderer disabled", [&] { root->Find("piece")->GetComponent<SpriteRenderer>()->SetEnabled(false); }},
        {"renderer moved nearer",
         [&] {
             root->Find("group/b")->SetLocalPosition({-1, 0, -2});
         }},
        {"renderer reordered", [&] { groupA->GetComponent<SpriteRenderer>()->sortingOrder = -4; }},
        {"sibling moved", [&] { panel->Find("bar")->SetSiblingIndex(0); }},
        {"component added", [&] { groupA->AddComponent<SortingGroup>()->sortingOrder = 9; }},
        {"node added", [&] { Instantiate(groupA, root->Find("group")); }},
        {"node destroyed", [&] { root->Find("group/b")->Destroy(), Step(); }},
        {"moved to another parent", [&] { title->SetParent(root->Find("canvas")); }},
    };
    // A copy, not a reference, or it would change along with `shown` and each comparison with it
    // would find no difference.
    DrawList before = Draw().first;
    for (const auto& [change, apply] : changes) {
        apply();
        const auto [kept, fresh] = Draw();
        EXPECT_TRUE(SameLists(kept, fresh)) << change;
        // Without this, a change that reached neither list would pass, as both would agree on the
        // old picture.
        EXPECT_FALSE(SameVertices(kept, before)) << change << " should show";
        // A second frame with nothing changed draws the same from what was kept.
        EXPECT_TRUE(SameLists(Draw().first, fresh)) << change;
        // `kept` still refers to `shown`, which the second frame has redrawn by now; the check
        // just above found it the same as the fresh list, so either frame serves as the next one's
        // "before".
        before = kept;
    }
}

// The sprites `a` and `b` lie at the same depth and sorting order, so moving one of them sideways
// or up keeps the order, while a new z can change it.
constexpr std::string_view kPieces = R"(
subject:
  children:
    camera: {position: [0, 0, -10], Camera: {orthographicSize: 6.4, layers: [Default]}}
    a: {position: [-2, 0, 0], SpriteRenderer: {sprite: ui/pill;fill=berry}}
    b: {position: [0, 0, 0], SpriteRenderer: {sprite: ui/pill;fill=amber}}
    c: {position: [2, 0, 0], SpriteRenderer: {sprite: ui/panel;fill=cream, sortingOrder: 1}}
    swaying: {position: [0, 3, 0], Swaying: {}}
    careless: {position: [0, -3, 0], Careless: {}}
    canvas:
      RectTransform: {size: [720, 1280]}
      Canvas: {}
      children:
        title: {RectTransform: {size: [300, 60]}, Text: {text: Level 6, fontSize: 40}, Shadow: {}}
)";

TEST_F(KeptDrawingTest, AFrameAtRestPaintsAgainOnlyWhatCannotTellItsChangesAndAMovedSpriteOnlyItselfBeside) {
    const Ref<Node> root = Spawn(kPieces);
    Draw();
    // The first frame has nothing kept to start from.
    EXPECT_TRUE(work.whole);
    for (int frame = 0; frame < 3; frame++) {
        const auto [kept, fresh] = Draw();
        EXPECT_TRUE(SameLists(kept, fresh)) << frame;
        EXPECT_FALSE(work.whole) << work.why;
        // The game's own renderer alone, whose quad stays the same and so is kept.
        EXPECT_EQ(work.repainted, 1u) << frame;
        // Repainting and keeping are counted apart: one renderer was painted again, yet its
        // vertices came out as before, so all of them still count as kept.
        EXPECT_EQ(KeptVertices(kept), kept.vertices.size()) << frame;
    }

    // Only y changes, so `b` holds its place in the order. Two are painted again, `b` and
    // `swaying`, but only the six vertices of `b`'s quad are new.
    root->Find("b")->SetLocalPosition({0, 1, 0});
    const auto [kept, fresh] = Draw();
    EXPECT_TRUE(SameLists(kept, fresh));
    EXPECT_FALSE(work.whole) << work.why;
    EXPECT_EQ(work.repainted, 2u);
    EXPECT_EQ(KeptVertices(kept), kept.vertices.size() - 6);

    // What cannot tell its changes shows them all the same.
    for (const float offset : {0.5f, 0.5f, -1.f}) {
        // The second 0.5 writes the value already there: the renderer is painted again all the
        // same, since nothing tells that it did not change.
        root->Find("swaying")->GetComponent<Swaying>()->offset = offset;
        const auto [kept, fresh] = Draw();
        EXPECT_TRUE(SameLists(kept, fresh)) << offset;
        EXPECT_FALSE(work.whole) << work.why;
        EXPECT_EQ(work.repainted, 1u) << offset;
    }

    // A sprite that fades out and in again moves what follows it, and what stays is still kept.
    const Ref<SpriteRenderer> fading = root->Find("a")->GetComponent<SpriteRenderer>();
    // At alpha 0 the sprite leaves the list, so everything that remains was kept and nothing is
    // subtracted. At 1 its six vertices come back as new ones, and the rest, shifted by six, must
    // still be kept.
    for (const float alpha : {0.f, 1.f}) {
        fading->color = {1, 1, 1, alpha};
        const auto [kept, fresh] = Draw();
        EXPECT_TRUE(SameLists(kept, fresh)) << alpha;
        EXPECT_FALSE(work.whole) << work.why;
        EXPECT_EQ(KeptVertices(kept), kept.vertices.size() - (alpha > 0 ? 6 : 0)) << alpha;
    }

    // Moved nearer, it takes another place in the order, which the frame works out whole.
    root->Find("a")->SetLocalPosition({-2, 0, -1});
    const auto [nearer, whole] = Draw();
    EXPECT_TRUE(SameLists(nearer, whole));
    EXPECT_TRUE(work.whole);
}

// With the check on, a change that a renderer promised to note and did not is logged as an error
// that names the node, and the frame is made whole, so the picture is right even so.
TEST_F(KeptDrawingTest, TheCheckFindsWhatChangedUnnotedNamesItAndShowsTheFrameDrawnWhole) {
    const Ref<Node> root = Spawn(kPieces);
    // Switching the check returns how it was set before, which is put back below so that other
    // tests keep their setting.
    const bool checked = CheckKeptDrawing(true);
    Draw();
    Draw();
    // Begins after two frames at rest, so that it holds only what the unnoted change logs.
    const LogCapture log;
    root->Find("careless")->GetComponent<Careless>()->offset = 1;
    const auto [kept, fresh] = Draw();
    CheckKeptDrawing(checked);
    EXPECT_TRUE(SameLists(kept, fresh));
    EXPECT_TRUE(work.whole);
    EXPECT_THAT(log.errors, testing::ElementsAre(testing::HasSubstr("careless")));
}

// A graphic's inputs are listed partly within the graphic and partly beyond it: a change anywhere, across the border
// too, shows, and a list that is the same as the one before does not.
TEST(MeshInputs, TellWhetherAListDiffersFromTheOneBeforeWhereverItChanges) {
    // One round of use: Restart, then the inputs in a fixed order, then Finish, which tells
    // whether they differ from the round before.
    const auto list = [](MeshInputs& inputs, const std::string& text, float tail) {
        inputs.Restart();
        inputs << Color{1, 0, 0, 1} << text << tail;
        return inputs.Finish();
    };
    // 16 bytes of colour, then the text's length and its letters, which reach beyond the first 96 bytes or not.
    const std::string longText(150, 'a');
    std::string acrossTheBorder = longText;
    // The letter's place is 16 + 70 = 86 plus the bytes of the length, close to the border at 96.
    acrossTheBorder[70] = 'b';
    std::string farOut = longText;
    // At 16 + 140 = 156 or later, well beyond the first 96 bytes.
    farOut[140] = 'b';
    const struct {
        const char* change;
        std::string text;
        float tail;
        // What Finish must return for this step; the first step differs as there is no list before
        // it.
        bool differs;
    } steps[] = {
        {"first", longText, 1, true},
        {"the same", longText, 1, false},
        {"a letter across the border", acrossTheBorder, 1, true},
        {"the same again", acrossTheBorder, 1, false},
        {"a letter far out", farOut, 1, true},
        {"the last number", farOut, 2, true},
        {"shorter", "ab", 2, true},
        {"short and the same", "ab", 2, false},
        {"long again", farOut, 2, true},
        {"long and the same", farOut, 2, false},
    };
    // One object goes through all the steps, as each is judged against the one before. "long
    // again" therefore differs though the same text and number came three steps earlier: the short
    // list came between. "the last number" changes only the tail, which follows 166 bytes or more.
    MeshInputs inputs;
    for (const auto& step : steps) EXPECT_EQ(list(inputs, step.text, step.tail), step.differs) << step.change;
}

}  // namespace
}  // namespace engine
