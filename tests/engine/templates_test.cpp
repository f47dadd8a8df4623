/*
 * Builds node trees from YAML text and checks what comes out: inherited and repeated parts,
 * parameters, the wording of faults, and which paths are refused. The shared world fixture spawns
 * the node that the text calls "subject", and faults name that text as "test.yaml". Other tests
 * define several templates first and then ask for them by name, so that the order of asking can be
 * tested as well.
 */
#include <gmock/gmock.h>

#include "engine/assets/content.h"
#include "engine/render/sprite_renderer.h"
#include "support/world_test.h"

namespace engine {
namespace {

using TemplatesTest = WorldTest;

TEST_F(TemplatesTest, ATemplateInheritsRepeatsAndTakesParameters) {
    // The list under "for" defines two templates, _low_stack and _high_stack. The subject extends
    // the second, so count is 3, and its gap of 2 replaces the default 0.5.
    const Ref<Node> subject = Spawn(R"(
_stack:
  params: {count: ~, gap: 0.5}
  layer: Pile
  children:
    base: {SpriteRenderer: {color: "#ff0000", sortingOrder: 1}}
    spare: {}
    box$(i): {for: {i: 1..$(count)}, position: [0, $((i - 1) * gap)]}
_$(size)_stack:
  for: [{size: low, count: 1}, {size: high, count: 3}]
  extends: _stack
  with: {count: $(count)}
subject:
  extends: _high_stack
  with: {gap: 2}
  children:
    base: {SpriteRenderer: {sortingOrder: 7}}
    spare: ~
)");
    // The base and three boxes; the null given for "spare" takes the inherited child away.
    EXPECT_EQ(subject->ChildCount(), 4);
    // For i = 3 the height is (3 - 1) * 2 = 4.
    EXPECT_EQ(subject->Find("box3")->Position(), Vec3(0, 4, 0));
    EXPECT_EQ(subject->Find("box3")->Layer(), LayerBit("Pile"));
    const Ref<SpriteRenderer> base = subject->GetComponentInChildren<SpriteRenderer>();
    EXPECT_EQ(base->sortingOrder, 7);
    // Overriding the sorting order leaves the inherited red in place: components are merged field
    // by field.
    EXPECT_EQ(base->color, (Color{1, 0, 0, 1}));
}

TEST_F(TemplatesTest, WhatWasWorkedOutOnTheWayToATemplateGoesAndIsWorkedOutAgainTheSame) {
    Templates::Define(R"(
_panel: {params: {tint: "#00ff00"}, children: {face: {SpriteRenderer: {color: $(tint)}}}}
_big_panel: {extends: _panel, scale: 2}
forgetting_first: {extends: _big_panel, with: {tint: "#ff0000"}}
forgetting_second: {extends: _big_panel}
forgetting_third: {extends: _big_panel, children: {face: {SpriteRenderer: {sortingOrder: 3}}}}
forgetting_asked: {extends: _panel, position: [1, 2, 3]}
)",
                      "test.yaml");
    // A definition that was asked for stays as it was handed out while templates are built around it.
    const Value& asked = Templates::Definition("forgetting_asked");
    // Checks the scale on the way, since it comes from _big_panel, the step between the asked
    // template and _panel, and must be there each time.
    const auto faceOf = [](std::string_view name) {
        const Ref<Node> tree = Templates::Require(name);
        EXPECT_EQ(tree->LocalScale(), Vec3(2, 2, 1)) << name;
        return tree->Find("face")->GetComponent<SpriteRenderer>();
    };
    EXPECT_EQ(faceOf("forgetting_first")->color, (Color{1, 0, 0, 1}));
    // Built after the red one from the same parent, and green again: a parameter given by one heir
    // must not stick to what the next inherits.
    EXPECT_EQ(faceOf("forgetting_second")->color, (Color{0, 1, 0, 1}));
    const Ref<SpriteRenderer> third = faceOf("forgetting_third");
    EXPECT_EQ(third->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(third->sortingOrder, 3);
    // Reads through the reference taken before the other templates were built, so that definition
    // must not have been moved or dropped.
    EXPECT_EQ(asked.Find("position")->Items().at(2).Float(), 3);
    EXPECT_EQ(Templates::Definition("_big_panel").Find("scale")->Float(), 2);
}

TEST_F(TemplatesTest, AFaultIsOneLineWithItsFileAndLine) {
    const std::pair<const char*, const char*> kFaults[] = {
        {"subject:\n  children: {a: [}", "test.yaml:2: illegal flow end"},
        {"subject:\n  SpriteRenderer:\n    colour: red", "test.yaml:3: unknown field \"colour\" of SpriteRenderer"},
        {"subject: {Sprocket: {}}", "test.yaml:1: unknown component \"Sprocket\""},
        {"subject: {extends: _other}\n_other: {extends: subject}", "test.yaml:1: \"subject\" extends itself"},
        {"subject: {extends: _nothing}", "test.yaml:1: nothing is defined as \"_nothing\""},
        {"_a: {}\nsubject: {extends: _a, with: {x: 1}}", "test.yaml:2: \"_a\" has no parameter \"x\""},
        {"subject: {rotation: $(turn)}", "test.yaml:1: unknown parameter \"turn\""},
        {"subject: {Toggle: {checkmark: tick}}", "test.yaml:1: there is no node at \"tick\""},
        {"subject: {Toggle: {checkmark: \"@subject\"}}", "test.yaml:1: \"subject\" refers to itself"},
        {"subject: {Button: {onClick: Explode}}", "test.yaml:1: no component has the method \"Explode\""},
        {"subject: {Animator: {states: {a: {tracks: {arm.x: 1}}}}}", "test.yaml:1: the track \"arm.x\" names no node"},
        {"subject: {Dropdown: {options: [a, b]}}", "test.yaml:1: a dropdown needs a label, a list and an item"},
    };
    for (const auto& [yaml, fault] : kFaults)
        EXPECT_THAT([&] { Spawn(yaml); }, testing::ThrowsMessage<ContentError>(testing::StrEq(fault)));
}

TEST_F(TemplatesTest, APathCannotLeaveTheContent) {
    // Shows that the file is there, so the refusal of "art/../art/palette.yaml" below comes from
    // the form of the path and not from a lack of the file.
    EXPECT_TRUE(Content::Read("art/palette.yaml"));
    for (const char* path : {"../CMakeLists.txt", "art/../art/palette.yaml", "/etc/passwd"})
        EXPECT_FALSE(Content::Read(path)) << path;

    // Names of templates are resource paths too, even where a document defines them.
    Templates::Define("/rooted: {}\nup/../over: {}", "test.yaml");
    for (const char* path : {"/rooted", "up/../over"}) {
        // Both names were defined just above, yet asking finds nothing; Require, which has no
        // empty answer to give, throws instead.
        EXPECT_FALSE(Templates::Exists(path) || Templates::Load(path)) << path;
        EXPECT_THROW(Templates::Require(path), ContentError) << path;
    }
}

}  // namespace
}  // namespace engine
