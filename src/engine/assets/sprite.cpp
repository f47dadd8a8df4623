/*
 * Finds pictures by name and keeps them for the life of the process. Sprite::Load searches a table
 * under a lock and, on a miss, has NewPicture resolve an alias and make an emoji or an SvgPicture.
 * An SvgPicture settles its parameters and measurements when it is constructed, but expands and
 * renders its document only in Paint. The definitions, palette and aliases sit in Art, which is
 * read once, on first use.
 */
#include "engine/assets/sprite.h"

#include <librsvg/rsvg.h>

#include <mutex>
#include <sstream>

#include "engine/assets/content.h"
#include "engine/assets/glyphs.h"
#include "engine/assets/svg.h"

namespace engine {
namespace {

/// A table of names in a YAML file of content/art.
void ReadTable(const std::string& path, svg::Values& table) {
    // A file that cannot be read counts as empty text. An entry replaces an earlier one of the
    // same name, so of several alias files the last one read wins.
    const Value document = Value::Parse(Content::Read(path).value_or(""), path);
    for (const Value& entry : document.Entries()) table[entry.key] = entry.Text();
}

/// What all pictures share.
struct Art {
    // The static local is initialised once even when several threads arrive together; the others
    // wait for it.
    static const Art& Get() {
        static const Art art;
        return art;
    }

    Art() : definitions(svg::Definitions(Content::Read("art/defs.svg").value_or(""))) {
        ReadTable("art/palette.yaml", palette);
        for (const std::string& path : Content::Files("art", "aliases.yaml")) ReadTable(path, aliases);
        // The aliases stay out of the fingerprint, since they choose a document but have no part
        // in how it is drawn.
        for (const svg::Values* table : {&definitions, &palette}) {
            for (const auto& [key, value] : *table) fingerprint += fmt::format("{}\n{}\n", key, value);
        }
    }

    svg::Values definitions;
    /// What every picture's look depends on besides its own document.
    std::string fingerprint;
    svg::Values palette;
    svg::Values aliases;
};

class SvgPicture : public Picture {
public:
    SvgPicture(std::string text, const svg::Values& arguments) : document(std::move(text)) {
        root = svg::RootAttributes(document);
        // The attribute declares the parameters and their defaults, and the arguments may override
        // these but add none. Without the attribute, the lookup yields an empty text and so no
        // parameters.
        parameters = svg::ParseParameters(root["data-params"]);
        for (const auto& [parameter, value] : arguments) {
            if (!parameters.contains(parameter)) {
                throw std::runtime_error(fmt::format("no parameter \"{}\" is declared", parameter));
            }
            parameters[parameter] = value;
        }
        // Clears the inherited size of 1 by 1, so that a document without a width or a height
        // fails the check below.
        size = {0, 0};
        ReadNumbers("width", {&size.x});
        ReadNumbers("height", {&size.y});
        ReadNumbers("data-pivot", {&pivot.x, &pivot.y});
        ReadNumbers("data-border", {&border.left, &border.bottom, &border.right, &border.top});
        if (size.x <= 0 || size.y <= 0) throw std::runtime_error("<svg> needs a width and a height");
    }

    bool RasterisesOnAnyThread() const override { return true; }

protected:
    // The picture's name is not part of this, so two names that settle on the same document and
    // parameters share a fingerprint.
    std::string Fingerprint() const override {
        // The version of what turns our documents into plain SVG (raise it when svg.cpp changes what they turn
        // into), and of what draws that.
        std::string text = fmt::format("svg 1, librsvg {}\n{}\n", LIBRSVG_VERSION, document);
        for (const auto& [parameter, value] : parameters) text += fmt::format("{}={}\n", parameter, value);
        return text + Art::Get().fingerprint;
    }

private:
    void ReadNumbers(const char* attribute, std::initializer_list<float*> numbers) const {
        const auto found = root.find(attribute);
        // A missing attribute leaves the numbers as they were, which keeps the default pivot and
        // border.
        if (found == root.end()) return;
        // White space must part the numbers: in "0.5,0" the second one fails to read and the
        // attribute is refused. The palette is empty here, so only parameters are replaced.
        std::istringstream stream(svg::Substitute(found->second, parameters, {}));
        for (float* number : numbers) stream >> *number;
        if (!stream) throw std::runtime_error(fmt::format("\"{}\" needs {} number(s)", attribute, numbers.size()));
    }

    void Paint(cairo_t* cairo) const override {
        const std::string plain = svg::Expand(document, parameters, Art::Get().palette, Art::Get().definitions);
        // The context arrives already scaled, so the box keeps the logical size whatever the
        // number of pixels.
        const RsvgRectangle box{0, 0, size.x, size.y};
        GError* error = nullptr;
        if (RsvgHandle* handle =
                rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(plain.data()), plain.size(), &error)) {
            rsvg_handle_render_document(handle, cairo, &box, &error);
            g_object_unref(handle);
        }
        if (!error) return;
        // Copied first, because g_error_free releases the message.
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error(message.substr(0, message.find('\n')));
    }

    std::string document;
    svg::Values root;
    svg::Values parameters;
};

// Returns null when there is no such document, but throws ContentError when there is one and it is
// faulty.
std::unique_ptr<Picture> NewPicture(std::string_view name) {
    // The lookup takes the whole name, parameters included, and happens once, so an alias cannot
    // lead to another alias.
    if (const auto alias = Art::Get().aliases.find(name); alias != Art::Get().aliases.end()) name = alias->second;
    constexpr std::string_view kEmoji = "emoji:";
    if (name.starts_with(kEmoji)) return glyphs::NewEmoji(name.substr(kEmoji.size()));

    // For "pieces/box;life=3" this is 10, and ";life=3" is left for the parameters. Without a
    // semicolon it is the whole length, which leaves them empty.
    const size_t pathLength = std::min(name.find(';'), name.size());
    const std::string path = fmt::format("{}.svg", name.substr(0, pathLength));
    std::optional<std::string> document = path.starts_with('/') ? std::nullopt : Content::Read("art/" + path);
    if (!document) return nullptr;
    try {
        return std::make_unique<SvgPicture>(std::move(*document), svg::ParseParameters(name.substr(pathLength)));
    } catch (const std::runtime_error& error) {
        throw ContentError(fmt::format("art/{}: {}", path, error.what()));
    }
}

}  // namespace

void Sprite::ReadArt() {
    Art::Get();
}

Sprite Sprite::Load(std::string_view name) {
    static std::map<std::string, std::unique_ptr<Picture>, std::less<>> pictures;
    static std::mutex mutex;
    // Held while a missing picture is made, so that two threads cannot make the same one or change
    // the table during a search.
    const std::scoped_lock lock(mutex);
    auto entry = pictures.find(name);
    if (entry == pictures.end()) {
        // A null result is stored too, so an unknown name is not looked for again. When NewPicture
        // throws, nothing is stored and the next call tries anew.
        entry = pictures.emplace(name, NewPicture(name)).first;
        if (entry->second) entry->second->name = name;
    }
    return Sprite(entry->second.get());
}

void Sprite::Read(const Value& value, const Loader&) {
    *this = nullptr;
    // An explicit null is a valid way to have no picture, whereas a name that leads to none is a
    // fault.
    if (value.IsNull()) return;
    const std::string& name = value.Text();
    try {
        *this = Load(name);
    } catch (const ContentError& error) {
        value.Fail(error.what());
    }
    if (!picture) value.Fail(fmt::format("there is no picture \"{}\"", name));
}

// The accessors below go through here, so they throw on a null sprite as well.
const Picture& Sprite::Source() const {
    if (!picture) throw std::logic_error("a null sprite was used");
    return *picture;
}

const std::string& Sprite::Name() const {
    return Source().name;
}

Vec2 Sprite::Size() const {
    return Source().size;
}

Vec2 Sprite::Pivot() const {
    return Source().pivot;
}

Border Sprite::Borders() const {
    return Source().border;
}

}  // namespace engine
