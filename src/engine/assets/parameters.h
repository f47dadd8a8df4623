#pragma once

#include <string>
#include <vector>

#include "engine/assets/value.h"

namespace engine {

/// The parameters in reach at one place of a definition, and the replacing of `$(...)` by them.
class Parameters {
public:
    /// Sets the parameter named by the value's `key`.
    void Set(Value value) { values.push_back(std::move(value)); }

    /// A scalar that is nothing but `$(name)` becomes that parameter, whatever its kind.
    Value Substitute(const Value& scalar) const;
    /// `where` is blamed for a fault.
    std::string Substitute(std::string_view text, const Value& where) const;

    const Value* Find(std::string_view name) const;

private:
    std::vector<Value> values;  ///< Later ones hide earlier ones.
};

}  // namespace engine
