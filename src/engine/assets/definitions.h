#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/parameters.h"

namespace engine {

/// Named YAML definitions that can extend one another, take parameters and repeat (docs/content.md). Adding a document
/// only finds where each definition begins; it is parsed when first wanted, which keeps starting up quick.
class Definitions {
public:
    enum class OnClash { Refuse, Replace };

    /// Adds every YAML file below a folder of the content.
    void AddFolder(std::string_view folder);
    /// Returns the names that the document defines.
    std::vector<std::string> Add(std::string_view yaml, std::string_view file, OnClash onClash = OnClash::Refuse);

    bool Contains(std::string_view name) const { return entries.contains(name); }
    std::vector<std::string> Names() const;
    /// The definition with nothing left to work out. Throws `ContentError`.
    const Value& Get(std::string_view name);
    /// Lets go of what was read and worked out of a definition, which is done again from its text when it is next
    /// wanted: for one whose result is kept elsewhere, as a template's tree is. References from `Get` then dangle.
    void Forget(std::string_view name);
    /// Lets go of what was read and worked out of the definitions on the way to others since the last call, as the
    /// bases that they extend, which is done again from their text when they are next wanted: of those that nothing
    /// wanted before, since one that something else extends too is likely to be wanted again. What `Get` returned
    /// stays.
    void ForgetWorkings();

private:
    struct Entry {
        std::string file;
        int line = 0;
        /// Shared by the members of a family.
        std::shared_ptr<const std::string> text;
        std::string clash;
        Parameters row;  ///< For a member of a family, its row of the `for`.
        std::optional<Value> parsed;
        std::optional<Value> resolved;  ///< Without arguments.
        bool resolving = false;
        bool lent = false;  ///< Whether `Get` returned `resolved`.
        /// The last `round` in which it was worked out, plus one, or 0; and whether that happened in more than one.
        int round = 0;
        bool common = false;
    };

    using Arguments = std::vector<Value>;

    static const Value& Parsed(Entry& entry);
    std::vector<std::pair<std::string, Entry>> Members(const std::string& name, Entry entry);
    Value Resolve(Entry& entry, Arguments arguments, const Value& site);
    Value Inherited(const Value& map, const Parameters& parameters, Arguments arguments);
    Value Expand(const Value& value, const Parameters& parameters, Arguments handedOn = {});
    void ExpandInto(Value& parent, const Value& child, const Parameters& parameters);
    std::vector<Parameters> Rows(const Value& loop, const Parameters& parameters);

    std::map<std::string, Entry, std::less<>> entries;
    /// How many times `ForgetWorkings` was called.
    int round = 0;
};

}  // namespace engine
