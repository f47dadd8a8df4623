/*
 * Cuts YAML documents into named definitions and works each out when it is wanted. The path runs
 * from the text, through the parsed tree, to the resolved value, in which parameters are
 * substituted, repetitions unrolled and bases merged in. Resolving is recursive: expanding a map
 * that extends another resolves that base, which expands in turn. The entries cache the parsed and
 * resolved stages, and the forgetting methods drop these again while keeping the text.
 */
#include "engine/assets/definitions.h"

#include <cctype>

#include "engine/assets/content.h"

namespace engine {
namespace {

constexpr int kLongestRange = 1000;

bool IsDirective(std::string_view key) {
    return key == "extends" || key == "with" || key == "params" || key == "for";
}

// A definition starts where a line has something in its first column other than a space, a
// comment, a list dash or a closing bracket. Indented lines and closing brackets thus stay with
// the definition above them.
bool BeginsDefinition(std::string_view line) {
    return !line.empty() && std::string_view(" \t\r\n#-]}").find(line[0]) == line.npos;
}

std::string NameOf(std::string_view firstLine) {
    const std::string_view name = firstLine.substr(0, firstLine.find_first_of(":\n"));
    const bool quoted = name.size() >= 2 && (name[0] == '"' || name[0] == '\'');
    return std::string(quoted ? name.substr(1, name.size() - 2) : name);
}

/// The keys of a curve make sense only together, so they are never mixed with inherited ones.
bool IsKeyframes(const Value& map) {
    // Only the first entry decides. A null there is a removal for `Merge` to carry out, so such a
    // map is still merged entry by entry.
    return !map.children.empty() && std::isdigit(static_cast<unsigned char>(map.children[0].key[0])) &&
           !map.children[0].IsMap() && !map.children[0].IsNull();
}

// Lays `over` on top of `base`, map by map. {a: 1, b: 2} under {b: null, c: 3} becomes {a: 1, c:
// 3}: null removes an inherited entry, inherited entries keep their place and new ones go to the
// end. Anything but two maps is replaced whole.
void Merge(Value& base, Value over) {
    if (!base.IsMap() || !over.IsMap() || IsKeyframes(over)) {
        // The base's key is its place in the parent, so it is saved before the base is
        // overwritten.
        over.key = std::move(base.key);
        base = std::move(over);
        return;
    }
    base.file = over.file;
    base.line = over.line;
    for (Value& entry : over.children) {
        const auto inherited = std::ranges::find(base.children, entry.key, &Value::key);
        if (inherited == base.children.end()) {
            base.children.push_back(std::move(entry));
        } else if (entry.IsNull()) {
            base.children.erase(inherited);
        } else {
            Merge(*inherited, std::move(entry));
        }
    }
}

/// The values of "2..5", or the items of a list.
std::vector<Value> ValuesOf(const Value& series) {
    if (!series.IsScalar()) return series.Items();
    const std::size_t dots = series.text.find("..");
    if (dots == std::string::npos) series.Fail("expected a list or a range such as 1..5");
    // A copy of the series, so that errors about either bound carry its file and line.
    Value bound = series;
    bound.text = series.text.substr(0, dots);
    const int first = bound.Int();
    bound.text = series.text.substr(dots + 2);
    const long last = bound.Int();
    // Both ends count, so a difference of 1000 still passes and gives 1001 values. A range that
    // runs backwards, such as 5..2, gives none.
    if (last - first > kLongestRange) series.Fail("this range is too long");

    std::vector<Value> values;
    for (long i = first; i <= last; ++i) {
        bound.text = std::to_string(i);
        values.push_back(bound);
    }
    return values;
}

}  // namespace

void Definitions::AddFolder(std::string_view folder) {
    for (const std::string& file : Content::Files(folder, ".yaml"))
        Add(Content::Read(file).value_or(""), "content/" + file);
}

// Works in two passes: the first finds where each definition begins and ends, the second turns the
// pieces into entries. A definition reaches up to the next one, and lines before the first are
// dropped.
std::vector<std::string> Definitions::Add(std::string_view yaml, std::string_view file, OnClash onClash) {
    std::vector<std::pair<Entry, std::string_view>> found;
    for (int number = 1; !yaml.empty(); ++number) {
        // The line keeps its line break. On a last line without one, `find` gives `npos` and the
        // minimum picks the rest of the text.
        const std::string_view line = yaml.substr(0, std::min(yaml.find('\n'), yaml.size() - 1) + 1);
        if (BeginsDefinition(line)) {
            found.emplace_back().first.file = file;
            found.back().first.line = number;
            // An empty view at the start of this line, which grows below by one line at a time;
            // this works because the lines adjoin in the caller's buffer.
            found.back().second = yaml.substr(0, 0);
        }
        if (!found.empty()) found.back().second = {found.back().second.data(), found.back().second.size() + line.size()};
        yaml.remove_prefix(line.size());
    }

    std::vector<std::string> names;
    for (auto& [written, text] : found) {
        // The views point into the caller's text, so the entry takes its own copy here.
        written.text = std::make_shared<const std::string>(text);
        const std::string writtenName = NameOf(*written.text);
        for (auto& [name, entry] : Members(writtenName, std::move(written))) {
            const auto other = entries.find(name);
            // The newer entry takes the place either way. When clashes are refused it carries the
            // message, which `Parsed` throws, so the name fails when wanted instead of quietly
            // meaning one of the two.
            if (other != entries.end() && onClash == OnClash::Refuse) {
                entry.clash = fmt::format("{}:{}: \"{}\" is also defined at {}:{}", entry.file, entry.line, name,
                                          other->second.file, other->second.line);
            }
            entries.insert_or_assign(name, std::move(entry));
            names.push_back(name);
        }
    }
    return names;
}

// Turns a name with "$(" into one entry per row of its `for`: with {n: 1..3} there are three.
// Unlike a plain definition, a family is parsed at once, since its names depend on the rows.
std::vector<std::pair<std::string, Definitions::Entry>> Definitions::Members(const std::string& name, Entry entry) {
    std::vector<std::pair<std::string, Entry>> members;
    if (name.find("$(") == name.npos) {
        members.emplace_back(name, std::move(entry));
        return members;
    }
    try {
        const Value& written = Parsed(entry);
        if (!written.Find("for")) written.Fail("a name with a parameter needs \"for\"");
        std::vector<Parameters> rows = Rows(*written.Find("for"), {});
        // Each member reads the text again when it is first wanted, rather than each keeping a copy of the family.
        const Value family = std::move(*entry.parsed);
        // Moving out of an optional leaves it engaged, so it must be reset for `Parsed` to read
        // the text again. This precedes the copies below, which would otherwise carry an emptied
        // tree.
        entry.parsed.reset();
        for (Parameters& row : rows) {
            members.emplace_back(row.Substitute(name, family), entry);
            members.back().second.row = std::move(row);
        }
    } catch (const ContentError& error) {
        // Kept under its raw name, for the content check to find.
        entry.clash = error.what();
        members.assign(1, {name, std::move(entry)});
    }
    return members;
}

std::vector<std::string> Definitions::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries) names.push_back(name);
    return names;
}

const Value& Definitions::Parsed(Entry& entry) {
    if (!entry.clash.empty()) throw ContentError(entry.clash);
    if (!entry.parsed) {
        // The text starts in the middle of its file, so the parser is told the line at which it
        // begins.
        Value document = Value::Parse(*entry.text, entry.file, entry.line);
        if (!document.IsMap()) document.Fail("expected a name and a colon");
        entry.parsed = std::move(document.children.at(0));
    }
    return *entry.parsed;
}

// The reference stays good while other names are added, since map nodes do not move. It ends when
// this name is forgotten or defined again.
const Value& Definitions::Get(std::string_view name) {
    const auto found = entries.find(name);
    if (found == entries.end()) throw ContentError(fmt::format("nothing is defined as \"{}\"", name));
    Entry& entry = found->second;
    if (!entry.resolved) entry.resolved = Resolve(entry, {}, Parsed(entry));
    entry.lent = true;
    return *entry.resolved;
}

// Clears this entry alone; definitions that extend it keep the results they already have.
void Definitions::Forget(std::string_view name) {
    if (const auto found = entries.find(name); found != entries.end()) {
        found->second.parsed.reset();
        found->second.resolved.reset();
        found->second.lent = false;
    }
}

void Definitions::ForgetWorkings() {
    for (auto& [name, entry] : entries) {
        // An entry in the middle of `Resolve` keeps its tree, because that call holds a reference
        // into it.
        if (entry.resolving || entry.common) continue;
        entry.parsed.reset();
        if (!entry.lent) entry.resolved.reset();
    }
    round++;
}

Value Definitions::Resolve(Entry& entry, Arguments arguments, const Value& site) {
    // Compares with the previous use before the next line overwrites it. A base first used in
    // round 0 stores 1; used again after one `ForgetWorkings`, it finds 1 where 2 is current and
    // becomes common, which keeps its workings from then on.
    entry.common |= entry.round != 0 && entry.round != round + 1;
    entry.round = round + 1;
    if (arguments.empty() && entry.resolved) return *entry.resolved;
    const Value& written = Parsed(entry);
    // The flag is still set only if the chain of bases has led back here, as when a extends b and
    // b extends a.
    if (entry.resolving) written.Fail("\"" + written.key + "\" extends itself");
    entry.resolving = true;
    // Serves as a scope guard: the flag is cleared on every way out, including exceptions, so a
    // failed definition can be tried again.
    const std::unique_ptr<bool, void (*)(bool*)> guard(&entry.resolving, [](bool* flag) { *flag = false; });

    Parameters parameters = entry.row;
    const Value* declared = written.Find("params");
    // Parameters are set in the order declared, so a default may use those before it. A null
    // default marks a parameter that must be given. Arguments were expanded by the caller and are
    // taken as they are.
    for (const Value& parameter : declared ? declared->Entries() : Arguments()) {
        const auto given = std::ranges::find(arguments, parameter.key, &Value::key);
        if (given == arguments.end() && parameter.IsNull())
            site.Fail("\"" + written.key + "\" needs the parameter \"" + parameter.key + "\"");
        Value value = given == arguments.end() ? Expand(parameter, parameters) : *given;
        value.key = parameter.key;
        parameters.Set(std::move(value));
        if (given != arguments.end()) arguments.erase(given);
    }
    // Arguments that no parameter took are meant for the base; without a base they are an error.
    if (!arguments.empty() && !written.Find("extends"))
        arguments[0].Fail("\"" + written.key + "\" has no parameter \"" + arguments[0].key + "\"");

    // Must be read before the arguments are moved away. Only a result that depends on no arguments
    // or parameters is stored for others to share.
    const bool plain = arguments.empty() && !declared;
    Value resolved = Expand(written, parameters, std::move(arguments));
    if (plain) entry.resolved = resolved;
    return resolved;
}

Value Definitions::Inherited(const Value& map, const Parameters& parameters, Arguments arguments) {
    const Value name = Expand(*map.Find("extends"), parameters);
    const auto base = entries.find(name.Text());
    if (base == entries.end()) name.Fail("nothing is defined as \"" + name.text + "\"");

    if (const Value* with = map.Find("with")) {
        const Value own = Expand(*with, parameters);
        // Arguments handed on from further out win. If c extends b with size 5, and b, which
        // declares no such parameter, extends a with size 3, then a gets 5.
        for (const Value& argument : own.Entries())
            if (std::ranges::find(arguments, argument.key, &Value::key) == arguments.end())
                arguments.push_back(argument);
    }
    return Resolve(base->second, std::move(arguments), map);
}

Value Definitions::Expand(const Value& value, const Parameters& parameters, Arguments handedOn) {
    if (value.IsScalar()) return parameters.Substitute(value);

    Value own{value.kind, value.key, {}, {}, value.file, value.line};
    for (const Value& child : value.children)
        if (!IsDirective(child.key)) ExpandInto(own, child, parameters);
    if (!value.Find("extends")) {
        if (value.Find("with")) value.Fail("\"with\" needs \"extends\"");
        return own;
    }

    Value merged = Inherited(value, parameters, std::move(handedOn));
    // A map with nothing of its own must not be merged, since an empty map would replace a base
    // that is a list or a scalar.
    if (!own.children.empty()) Merge(merged, std::move(own));
    return merged;
}

void Definitions::ExpandInto(Value& parent, const Value& child, const Parameters& parameters) {
    const auto add = [&](const Value& body, const Parameters& row) {
        Value expanded = Expand(body, row);
        // Set after expanding, because an inherited result arrives with the key of its base.
        expanded.key = row.Substitute(child.key, child);
        // A later entry of the same name refines one that a repetition made.
        const auto earlier = std::ranges::find(parent.children, expanded.key, &Value::key);
        if (parent.IsMap() && earlier != parent.children.end()) return Merge(*earlier, std::move(expanded));
        parent.children.push_back(std::move(expanded));
    };

    const Value* loop = child.Find("for");
    if (!loop) return add(child, parameters);
    // A `value` beside the `for` is the body to repeat, which lets a repetition make scalars or
    // lists; the key still comes from the entry itself.
    const Value* plain = child.Find("value");
    for (const Parameters& row : Rows(*loop, parameters)) add(plain ? *plain : child, row);
}

// A list gives one row per item. A map combines its series, the last varying fastest: {x: 1..2, y:
// [a, b]} gives 1a, 1b, 2a, 2b. Rows start from the surrounding parameters, so an inner loop sees
// the outer one's.
std::vector<Parameters> Definitions::Rows(const Value& loop, const Parameters& parameters) {
    const Value expanded = Expand(loop, parameters);
    if (expanded.IsList()) {
        std::vector<Parameters> rows;
        for (const Value& written : expanded.Items()) {
            Parameters& row = rows.emplace_back(parameters);
            for (const Value& cell : written.Entries()) row.Set(cell);
        }
        return rows;
    }

    // Starts from one row to multiply; an empty series leaves no rows at all.
    std::vector<Parameters> rows{parameters};
    for (const Value& series : expanded.Entries()) {
        std::vector<Parameters> combined;
        for (const Parameters& row : rows) {
            for (Value value : ValuesOf(series)) {
                value.key = series.key;
                combined.emplace_back(row).Set(std::move(value));
            }
        }
        rows = std::move(combined);
    }
    return rows;
}

}  // namespace engine
