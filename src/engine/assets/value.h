#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A fault in a content file. The message is one line that names the file.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A piece of a YAML document that remembers where it was written. Reading it as the wrong thing throws `ContentError`.
struct Value {
    enum class Kind { Null, Scalar, List, Map };

    /// `firstLine` is the line of the file at which `text` begins.
    static Value Parse(std::string_view text, std::string_view file, int firstLine = 1);

    bool IsNull() const { return kind == Kind::Null; }
    bool IsScalar() const { return kind == Kind::Scalar; }
    bool IsList() const { return kind == Kind::List; }
    bool IsMap() const { return kind == Kind::Map; }

    const std::string& Text() const;
    bool Bool() const;
    int Int() const;
    float Float() const;
    /// The items of a list; none for null.
    const std::vector<Value>& Items() const;
    /// The entries of a map in written order, each with its `key`; none for null.
    const std::vector<Value>& Entries() const;
    const Value* Find(std::string_view entryKey) const;

    [[noreturn]] void Fail(std::string_view fault) const;

    Kind kind = Kind::Null;
    std::string key;
    std::string text;
    std::vector<Value> children;
    std::string_view file;  ///< Interned: lasts for the process.
    int line = 0;
};

}  // namespace engine
