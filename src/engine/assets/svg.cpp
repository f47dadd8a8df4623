/*
 * Turns the art's extended SVG into plain SVG by editing its text. Expand drops the elements whose
 * "data-when" does not hold, replaces each $(...) by a parameter or a palette colour, and then
 * inserts the shared definitions that the result refers to. ParseParameters, RootAttributes and
 * Definitions build tables from text for the callers. Tags and attributes are views into the text
 * they were found in, so that text must outlive them unchanged. Faults in a document are thrown as
 * std::runtime_error.
 */
#include "engine/assets/svg.h"

#include <charconv>

namespace engine::svg {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view kSpace = " \t\r\n";

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kSpace);
    return first == npos ? "" : text.substr(first, text.find_last_not_of(kSpace) + 1 - first);
}

// Gives at least one part, so callers may use the first without a check. An empty text gives one
// empty part, and "a;" gives "a" and an empty one.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(Trim(text.substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

/// One start or end tag. A real XML parser would refuse the "<" in `data-when="life<3"`.
struct Tag {
    size_t begin = 0;
    size_t end = 0;  ///< Just after the ">".
    std::string_view text;

    bool Closes() const { return text[1] == '/'; }
    bool Opens() const { return !Closes() && !text.ends_with("/>"); }
    // The search starts at 2 to step over the slash of an end tag, which thereby stays in the
    // name: the end of a defs element is called "/defs".
    std::string_view Name() const { return text.substr(1, text.find_first_of(" \t\r\n/>", 2) - 1); }
};

size_t FindOrThrow(std::string_view text, std::string_view what, size_t from) {
    const size_t at = text.find(what, from);
    if (at == npos) throw std::runtime_error(fmt::format("a closing {} is missing", what));
    return at;
}

// Finds the next element tag, passing over comments, CDATA sections, declarations and processing
// instructions. Returns nothing when no tag is left.
std::optional<Tag> NextTag(std::string_view document, size_t from) {
    size_t begin = document.find('<', from);
    while (begin != npos && (document.substr(begin).starts_with("<!") || document.substr(begin).starts_with("<?"))) {
        const std::string_view rest = document.substr(begin);
        const char* closer = rest.starts_with("<!--") ? "-->" : rest.starts_with("<![") ? "]]>" : ">";
        // Goes to the closer before looking for the next "<", so that markup inside a comment is
        // not taken for a tag.
        begin = document.find('<', FindOrThrow(document, closer, begin));
    }
    if (begin == npos) return std::nullopt;
    for (size_t at = begin; at < document.size(); at++) {
        if (document[at] == '>') return Tag{begin, at + 1, document.substr(begin, at + 1 - begin)};
        // Jumps to the matching quote, so that the ">" in data-when="life>3" does not end the tag.
        if (document[at] == '"' || document[at] == '\'') at = FindOrThrow(document, document.substr(at, 1), at + 1);
    }
    throw std::runtime_error("a closing > is missing");
}

// Returns the position just after the matching end tag, or after the tag itself when it closes
// itself. Names are not compared, only depth: for a group around one self-closing tag it goes 1,
// 1, 0.
size_t ElementEnd(std::string_view document, const Tag& start) {
    size_t end = start.end;
    for (int depth = start.Opens(); depth > 0;) {
        const std::optional<Tag> tag = NextTag(document, end);
        if (!tag) throw std::runtime_error(fmt::format("<{}> is never closed", start.Name()));
        depth += tag->Opens() - tag->Closes();
        end = tag->end;
    }
    return end;
}

struct Attribute {
    std::string_view name;
    std::string_view value;
    // Where the previous attribute or the tag's name ended. The space before the name is thus
    // included, and cutting from here to "end" removes the attribute without a trace.
    size_t begin;  ///< Within the tag.
    size_t end;
};

std::vector<Attribute> Attributes(const Tag& tag) {
    std::vector<Attribute> attributes;
    size_t begin = 1 + tag.Name().size();
    for (size_t equals; (equals = tag.text.find('=', begin)) != npos;) {
        const size_t open = tag.text.find_first_of("\"'", equals);
        if (open == npos) throw std::runtime_error(fmt::format("a value in <{}> has no quotes", tag.Name()));
        // The value ends at the same kind of quote that opened it, so it may hold the other kind.
        const size_t close = FindOrThrow(tag.text, tag.text.substr(open, 1), open + 1);
        attributes.push_back({Trim(tag.text.substr(begin, equals - begin)), tag.text.substr(open + 1, close - open - 1),
                              begin, close + 1});
        begin = close + 1;
    }
    return attributes;
}

std::optional<Attribute> FindAttribute(const Tag& tag, std::string_view name) {
    // Saves splitting the tag into attributes when the name occurs nowhere in it.
    if (tag.text.find(name) == npos) return std::nullopt;
    for (const Attribute& attribute : Attributes(tag)) {
        if (attribute.name == name) return attribute;
    }
    return std::nullopt;
}

Tag Root(std::string_view document) {
    const std::optional<Tag> root = NextTag(document, 0);
    if (!root || root->Name() != "svg") throw std::runtime_error("the root element is not <svg>");
    return *root;
}

const std::string& Parameter(const Values& parameters, std::string_view name) {
    const auto found = parameters.find(name);
    if (found == parameters.end()) throw std::runtime_error(fmt::format("no parameter \"{}\" is declared", name));
    return found->second;
}

// Reads the number at the start and ignores what follows it, so "3px" counts as 3.
float Number(std::string_view text) {
    float number = 0;
    if (std::from_chars(text.begin(), text.end(), number).ec != std::errc()) {
        throw std::runtime_error(fmt::format("\"{}\" is not a number", text));
    }
    return number;
}

bool Holds(std::string condition, const Values& parameters) {
    // XML may spell the signs as entities, so "life&lt;=3" is first turned into "life<=3". One of
    // each kind is replaced.
    for (const auto& [entity, sign] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}}) {
        if (const size_t at = condition.find(entity); at != npos) condition.replace(at, 4, sign);
    }
    const std::string_view text = condition;
    const size_t begin = text.find_first_of("=!<>");
    if (begin == npos) throw std::runtime_error(fmt::format("\"{}\" is not a condition", text));
    // When nothing follows the sign, this is the text's length and the right side is empty, so
    // "life=" holds for an empty parameter.
    const size_t end = std::min(text.find_first_not_of("=!<>", begin), text.size());
    const std::string_view sign = text.substr(begin, end - begin);
    const std::string_view left = Parameter(parameters, Trim(text.substr(0, begin)));
    const std::string_view right = Trim(text.substr(end));

    // Equality compares text and accepts alternatives: when kind is "b", "kind=a|b" holds and
    // "kind!=a|b" does not. The other signs compare numbers and throw when a side is not one.
    if (sign == "=" || sign == "!=") return (std::ranges::count(Split(right, '|'), left) > 0) == (sign == "=");
    if (sign == "<") return Number(left) < Number(right);
    if (sign == "<=") return Number(left) <= Number(right);
    if (sign == ">") return Number(left) > Number(right);
    if (sign == ">=") return Number(left) >= Number(right);
    throw std::runtime_error(fmt::format("\"{}\" is not a condition", text));
}

// Copies the document without the elements whose condition fails. Conditions inside a kept element
// are tested in their turn, while those inside a dropped one are not evaluated.
std::string ApplyConditions(std::string_view document, const Values& parameters) {
    std::string kept;
    size_t at = 0;
    while (const std::optional<Tag> tag = NextTag(document, at)) {
        kept += document.substr(at, tag->begin - at);
        at = tag->end;
        const std::optional<Attribute> when = FindAttribute(*tag, "data-when");
        if (!when) {
            kept += tag->text;
        } else if (Holds(std::string(when->value), parameters)) {
            kept += tag->text.substr(0, when->begin);
            kept += tag->text.substr(when->end);
        } else {
            // Resumes after the element's end tag, which drops its children with it.
            at = ElementEnd(document, *tag);
        }
    }
    // What follows the last tag is not copied; in a well-formed document that is no content.
    return kept;
}

/// How far each shade lies toward white (positive) or black (negative).
constexpr std::pair<std::string_view, float> kShades[] = {
    {"lighter", 0.65f}, {"light", 0.35f}, {"dark", -0.25f}, {"darker", -0.5f}};

std::string Shade(std::string_view colour, std::string_view shade) {
    const auto found = std::ranges::find(kShades, shade, [](const auto& entry) { return entry.first; });
    if (found == std::end(kShades)) throw std::runtime_error(fmt::format("there is no shade \"{}\"", shade));
    unsigned value = 0;
    const bool isShort = colour.size() == 4;
    // Accepts "#rgb" and "#rrggbb". That the parse reaches the end shows that the rest is nothing
    // but hexadecimal digits.
    if (!colour.starts_with('#') || (!isShort && colour.size() != 7) ||
        std::from_chars(colour.begin() + 1, colour.end(), value, 16).ptr != colour.end()) {
        throw std::runtime_error(fmt::format("\"{}\" is not a colour", colour));
    }
    const float amount = found->second;
    std::string result = "#";
    for (int channel = 2; channel >= 0; channel--) {
        // Multiplying by 17 doubles a short colour's digit: "a" is 10 and becomes 170, which is
        // "aa".
        const float level = isShort ? (value >> 4 * channel & 15) * 17 : value >> 8 * channel & 255;
        // Moves the level toward 255 or 0 by the shade's share. From 100, "light" gives 100 + 0.35
        // * 155 = 154.25, written "9a", and "dark" gives 75, written "4b".
        result += fmt::format("{:02x}", std::lround(glm::mix(level, amount > 0 ? 255.f : 0.f, std::abs(amount))));
    }
    return result;
}

/// Whether `text` holds "#id" as a whole name.
bool RefersTo(std::string_view text, const std::string& id) {
    for (size_t at = 0; (at = text.find("#" + id, at)) != npos; at++) {
        const size_t after = at + 1 + id.size();
        // A reference ends in a bracket or a quote, as in url(#glow) or href="#glow", so "glow" is
        // not found in "#glow2".
        if (after < text.size() && std::string_view(")\"'").find(text[after]) != npos) return true;
    }
    return false;
}

}  // namespace

Values ParseParameters(std::string_view text) {
    Values values;
    for (std::string_view entry : Split(text, ';')) {
        if (entry.empty()) continue;
        // Cuts at the first "=", so a value may hold more of them: "a=b=c" sets a to "b=c". A name
        // given twice keeps its last value.
        const size_t equals = entry.find('=');
        if (equals == npos) throw std::runtime_error(fmt::format("parameter \"{}\" has no value", entry));
        values[std::string(Trim(entry.substr(0, equals)))] = Trim(entry.substr(equals + 1));
    }
    return values;
}

Values RootAttributes(std::string_view document) {
    Values values;
    for (const Attribute& attribute : Attributes(Root(document))) values.emplace(attribute.name, attribute.value);
    return values;
}

// Collects the direct children of defs elements that have an id, each as the text of the whole
// element. The first of two with the same id is kept.
Values Definitions(std::string_view document) {
    Values definitions;
    bool inside = false;
    for (size_t at = 0; const std::optional<Tag> tag = NextTag(document, at);) {
        at = tag->end;
        if (tag->Name() == "defs" || tag->Name() == "/defs") {
            inside = tag->Opens();
        } else if (inside) {
            // Jumps over the child's content, so that ids nested within it get no entry of their
            // own.
            at = ElementEnd(document, *tag);
            if (const auto id = FindAttribute(*tag, "id")) {
                definitions.emplace(id->value, document.substr(tag->begin, at - tag->begin));
            }
        }
    }
    return definitions;
}

std::string Substitute(std::string_view text, const Values& parameters, const Values& palette) {
    std::string result;
    size_t at = 0;
    for (size_t begin; (begin = text.find("$(", at)) != npos;) {
        const size_t end = FindOrThrow(text, ")", begin);
        const std::vector<std::string_view> words = Split(text.substr(begin + 2, end - begin - 2), '.');
        // A parameter hides a palette entry of the same name. A name that is neither goes to
        // Parameter, which throws.
        const bool isPaletteName = !parameters.contains(words[0]) && palette.contains(words[0]);
        std::string value(isPaletteName ? words[0] : Parameter(parameters, words[0]));
        // A parameter's value may itself name a palette entry: with fill set to "red",
        // "$(fill.dark)" is the dark shade of the palette's red.
        if (const auto colour = palette.find(value); colour != palette.end()) value = colour->second;
        result += text.substr(at, begin - at);
        result += words.size() > 1 ? Shade(value, words[1]) : value;
        at = end + 1;
    }
    return result += text.substr(at);
}

std::string Expand(std::string_view document, const Values& parameters, const Values& palette,
                   const Values& definitions) {
    // The conditions go first, so that a $(...) inside a dropped element is not looked up and
    // cannot throw.
    const auto expand = [&](std::string_view text) {
        return Substitute(ApplyConditions(text, parameters), parameters, palette);
    };
    std::string result = expand(document);
    const Tag root = Root(result);
    // A root that closes itself has no inside where definitions could go.
    if (!root.Opens()) return result;

    // A definition may refer to another, so go round until nothing is added. The picture's own ids win.
    const size_t afterRoot = root.end;
    // The flag is cleared as it is tested, so a round that inserts nothing is the last.
    for (bool added = true; std::exchange(added, false);) {
        for (const auto& [id, element] : definitions) {
            // An inserted definition is recognised here by its id, which ends the rounds even when
            // two refer to each other. The id must be written without spaces around its "=".
            const bool defined = result.find("id=\"" + id + '"') != npos || result.find("id='" + id + '\'') != npos;
            if (defined || !RefersTo(result, id)) continue;
            const std::string definition = expand(element);
            // The element's own condition can leave nothing of it. Skipping it without setting the
            // flag keeps the loop from going round forever.
            if (definition.empty()) continue;
            // The insertion invalidates the views in "root", hence the offset taken beforehand. It
            // stays right because nothing is inserted ahead of it.
            result.insert(afterRoot, "<defs>" + definition + "</defs>");
            added = true;
        }
    }
    return result;
}

}  // namespace engine::svg
