/*
 * Parses YAML text with yaml-cpp and copies it into a tree of Values that remembers the file and
 * line of each piece. Parse hands the loaded document to a Converter, which recurses through it.
 * The typed readers further down check the kind and turn the stored text into numbers or flags
 * only when asked. YAML faults and misread values alike leave as ContentError.
 */
#include "engine/assets/value.h"

#include <charconv>
#include <mutex>
#include <set>

#include <yaml-cpp/yaml.h>

namespace engine {
namespace {

/// Aliases can make a small text stand for a huge or endless tree.
constexpr int kDeepest = 64;
constexpr int kMostValues = 200'000;

/// Documents may be read on several threads at once.
std::string_view Intern(std::string_view text) {
    // The set never moves its strings and is never destroyed, so a view handed out here stays
    // valid for every Value that holds it.
    static auto* const texts = new std::set<std::string, std::less<>>;
    static std::mutex guard;
    const std::scoped_lock lock(guard);
    return *texts->emplace(text).first;
}

struct Converter {
    Value Convert(const YAML::Node& node, int depth) {
        Value value;
        value.file = file;
        value.line = firstLine + std::max(node.Mark().line, 0);
        if (depth > kDeepest || ++count > kMostValues) value.Fail("too large or too deeply nested");

        if (node.IsScalar()) {
            value.kind = Value::Kind::Scalar;
            value.text = node.Scalar();
        } else if (node.IsSequence()) {
            value.kind = Value::Kind::List;
            for (const YAML::Node& item : node) value.children.push_back(Convert(item, depth + 1));
        } else if (node.IsMap()) {
            // The kind must be set before entries are added: Find, which AddEntry uses to catch a
            // repeated key, returns null for anything but a map.
            value.kind = Value::Kind::Map;
            for (const auto& entry : node) AddEntry(value, entry.first, entry.second, depth + 1);
        }
        return value;
    }

    void AddEntry(Value& map, const YAML::Node& keyNode, const YAML::Node& valueNode, int depth) {
        const Value key = Convert(keyNode, depth);
        if (map.Find(key.Text())) key.Fail("\"" + key.text + "\" is given twice");
        Value& entry = map.children.emplace_back(Convert(valueNode, depth));
        entry.key = key.text;
        entry.line = key.line;
    }

    std::string_view file;
    int firstLine;
    int count = 0;
};

template <class Number>
Number ParseNumber(const Value& value, std::string_view expected) {
    const std::string& text = value.Text();
    const char* const end = text.data() + text.size();
    Number number{};
    // from_chars accepts no leading plus, so one is skipped. The number must also use up the whole
    // text: "12px" stops at "p" and fails, as does "1.5" read as an int.
    const auto result = std::from_chars(text.data() + text.starts_with('+'), end, number);
    if (result.ec != std::errc() || result.ptr != end) value.Fail(fmt::format("\"{}\" is not {}", text, expected));
    return number;
}

}  // namespace

Value Value::Parse(std::string_view text, std::string_view file, int firstLine) {
    try {
        return Converter{Intern(file), firstLine}.Convert(YAML::Load(std::string(text)), 0);
    } catch (const YAML::Exception& error) {
        throw ContentError(fmt::format("{}:{}: {}", file, firstLine + std::max(error.mark.line, 0), error.msg));
    }
}

const std::string& Value::Text() const {
    if (!IsScalar()) Fail("expected a plain value" + (key.empty() ? "" : " for \"" + key + "\""));
    return text;
}

bool Value::Bool() const {
    if (Text() == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    Fail("\"" + text + "\" is neither true nor false");
}

int Value::Int() const {
    return ParseNumber<int>(*this, "a whole number");
}

float Value::Float() const {
    return ParseNumber<float>(*this, "a number");
}

const std::vector<Value>& Value::Items() const {
    if (!IsList() && !IsNull()) Fail("expected a list" + (key.empty() ? "" : " for \"" + key + "\""));
    return children;
}

const std::vector<Value>& Value::Entries() const {
    if (!IsMap() && !IsNull()) Fail("expected a map" + (key.empty() ? "" : " for \"" + key + "\""));
    return children;
}

const Value* Value::Find(std::string_view entryKey) const {
    if (!IsMap()) return nullptr;
    const auto found = std::ranges::find(children, entryKey, &Value::key);
    return found == children.end() ? nullptr : &*found;
}

void Value::Fail(std::string_view fault) const {
    throw ContentError(fmt::format("{}:{}: {}", file, line, fault));
}

}  // namespace engine
