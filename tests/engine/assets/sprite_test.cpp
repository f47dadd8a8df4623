/*
 * Checks the way from an SVG template to pixels: expanding parameters, conditions and shared
 * definitions, loading sprites by name, and caching rasterised pictures on disk. The template
 * tests work on short strings through the local Expand, while the sprite and cache tests load real
 * pictures. The cache test points XDG_CACHE_HOME at a folder of its own and puts the old value
 * back at the end.
 */
#include "engine/assets/sprite.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/picture.h"
#include "engine/assets/svg.h"

namespace engine {
namespace {

using testing::HasSubstr;
using testing::Not;

const svg::Values kParameters{{"life", "3"}, {"fill", "red"}};
const svg::Values kPalette{{"red", "#ff0000"}};

std::string Expand(const std::string& body, const svg::Values& definitions = {}) {
    const std::string document = svg::Expand("<svg>" + body + "</svg>", kParameters, kPalette, definitions);
    // Cuts off the wrapper again: 5 characters of opening tag and 6 of closing tag, 11 in all.
    return document.substr(5, document.size() - 11);
}

TEST(Svg, FillsInParametersAndDropsWhatDoesNotApply) {
    const std::pair<const char*, const char*> cases[] = {
        {"<a b='$(life) $(fill)'/>", "<a b='3 #ff0000'/>"},
        {"<a b='$(fill.darker) $(fill.light)'/>", "<a b='#800000 #ff5959'/>"},
        {"<a data-when='life>=3'/><b data-when='life<3'/><c data-when='life&lt;4'/>", "<a/><c/>"},
        {"<a data-when='life=1|3'/><b data-when='life!=1|3'/><c data-when='fill=red'/>", "<a/><c/>"},
        {"<g data-when='life=1'><g><a/></g><!-- </g> --><b c='$(unknown)'/></g><d/>", "<d/>"},
    };
    // In the last case the dropped group reaches to its own closing tag, past a nested group and a
    // commented one, and the unknown parameter inside it raises no error because it is not filled
    // in.
    for (const auto& [body, expected] : cases) EXPECT_EQ(Expand(body), expected);
}

TEST(Svg, AddsOnlyTheSharedDefinitionsThatAreNeeded) {
    const svg::Values shared = svg::Definitions(R"svg(<svg><defs>
        <g id="face"><use href="#eye"/></g><circle id="eye" fill="$(fill)"/><path id="eyelid"/><path id="own"/>
    </defs></svg>)svg");
    const std::string body = Expand(R"(<use href="#face"/><rect id="own"/><use href="#own"/>)", shared);
    // The face is used by the body and itself uses the eye, so references are followed through
    // definitions, and what is added has its parameters filled in.
    EXPECT_THAT(body, HasSubstr(R"(<circle id="eye" fill="#ff0000"/>)"));
    // Neither path belongs here: nothing refers to the eyelid, and the body brings its own element
    // called own.
    EXPECT_THAT(body, Not(HasSubstr("<path")));
}

TEST(Svg, RefusesMalformedPictures) {
    for (const char* body :
         {"<a b='$(missing)'/>", "<a b='$(life.dark)'/>", "<a b='$(fill.pale)'/>", "<a b='$(life'/>",
          "<a data-when='life'/>", "<a data-when='fill>2'/>", "<g data-when='life=1'><g>", "<a b='"}) {
        EXPECT_THROW(Expand(body), std::runtime_error) << body;
    }
}

TEST(Sprite, LoadsByPathParametersAndAlias) {
    EXPECT_EQ(Sprite::Load("board/frame;piece=out;side=60").Size(), Vec2(60, 60));
    EXPECT_EQ(Sprite::Load("board/portal").Pivot(), Vec2(0.5f, 0.2f));
    EXPECT_EQ(Sprite::Load("eliminate/map/background/night").Size(), Vec2(720, 1280));
    // A parameter that the picture does not accept throws, whereas an unknown name, or one that
    // leads out of the art folder, gives an empty sprite.
    EXPECT_THROW(Sprite::Load("board/frame;colour=red"), ContentError);
    for (const char* name : {"", "board/nothing", "/board/frame", "../art/board/frame"})
        EXPECT_FALSE(Sprite::Load(name)) << name;
}

TEST(PictureCache, KeepsRasterisedPicturesAndRasterisesAgainPastABrokenFile) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / fmt::format("picture_cache_{}", getpid());
    const char* previous = std::getenv("XDG_CACHE_HOME");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string restore = previous ? previous : "";
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    const Picture& picture = Sprite::Load("pieces/match1").Source();

    const Bitmap drawn = picture.Rasterise(40, 30);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(picture.Rasterise(40, 30).bytes, drawn.bytes);

    // What the cache holds is what is shown, so a file cut short must not be.
    fs::resize_file(files[0], fs::file_size(files[0]) / 2);
    EXPECT_EQ(picture.Rasterise(40, 30).bytes, drawn.bytes);
    // 40 by 30 pixels of 4 bytes are 4800, and 16 bytes stand before them, so a whole file has
    // 4816.
    EXPECT_EQ(fs::file_size(files[0]), 16 + drawn.bytes.size()) << "the broken file is written again";
    // Nor a file whose pixels were damaged on the disk, which reads to its end as a sound one does.
    const auto contents = [&] {
        std::ifstream file(files[0], std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string sound = contents();
    {
        std::fstream file(files[0], std::ios::in | std::ios::out | std::ios::binary);
        // Byte 2417 lies in the first pixel of row 15, so the length stays right and only the
        // contents can give the damage away.
        file.seekp(16 + 40 * 15 * 4 + 1);
        file.put('\x5a').put('\xa5');
    }
    ASSERT_NE(contents(), sound);
    EXPECT_EQ(picture.Rasterise(40, 30).bytes, drawn.bytes);
    EXPECT_EQ(contents(), sound) << "the damaged file is written again";
    // Both sizes take 4800 bytes, so the cache has to tell them apart by width and height, not by
    // length.
    EXPECT_NE(picture.Rasterise(30, 40).bytes, drawn.bytes);

    restore.empty() ? unsetenv("XDG_CACHE_HOME") : setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace engine
