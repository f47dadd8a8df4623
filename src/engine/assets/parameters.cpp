/*
 * Replaces each $(...) in a definition's text by a parameter or by the result of some arithmetic.
 * Parameters::Substitute first looks up the whole content of the brackets as a name, and only when
 * that fails hands it to Formula. Formula eats its text from the front, with one method for each
 * level of precedence, and looks names up in the same Parameters. Faults are reported through the
 * Value passed as "where".
 */
#include "engine/assets/parameters.h"

#include <cctype>
#include <charconv>

namespace engine {
namespace {

/// Works out the arithmetic inside `$(...)` by recursive descent.
class Formula {
public:
    Formula(std::string_view text, const Parameters& parameters, const Value& where)
        : whole(text), rest(text), parameters(parameters), where(where) {}

    double Evaluate() {
        const double result = Sum();
        // Text left over means that an operator was missing, as in "2 3". A division by zero also
        // ends here, as infinity or NaN.
        if (!rest.empty() || !std::isfinite(result)) Fail();
        return result;
    }

private:
    bool Take(char wanted) {
        while (rest.starts_with(' ')) rest.remove_prefix(1);
        if (!rest.starts_with(wanted)) return false;
        rest.remove_prefix(1);
        return true;
    }

    // Loops instead of recursing on its right side, so that operators of equal rank group from the
    // left: "8-3-2" is 3, not 7.
    double Sum() {
        double sum = Product();
        while (true) {
            if (Take('+')) {
                sum += Product();
            } else if (Take('-')) {
                sum -= Product();
            } else {
                return sum;
            }
        }
    }

    double Product() {
        double product = Factor();
        while (true) {
            if (Take('*')) {
                product *= Factor();
            } else if (Take('/')) {
                product /= Factor();
            } else {
                return product;
            }
        }
    }

    double Factor() {
        if (Take('-')) return -Factor();
        // The "$" before an inner bracket is optional. Even when there is none, the call skips the
        // spaces, which the test of rest[0] below relies on.
        Take('$');
        if (Take('(')) {
            const double inner = Sum();
            if (!Take(')')) Fail();
            return inner;
        }
        return !rest.empty() && std::isalpha(static_cast<unsigned char>(rest[0])) ? Parameter() : Number();
    }

    double Parameter() {
        // The name ends at a space, an operator or a bracket, so a parameter with "-" in its name
        // can be reached as the whole of $(...) but not within a formula.
        const std::string_view name = rest.substr(0, rest.find_first_of(" +-*/()"));
        rest.remove_prefix(name.size());
        const Value* value = parameters.Find(name);
        if (!value) where.Fail(fmt::format("unknown parameter \"{}\"", name));
        return value->Float();
    }

    double Number() {
        double number = 0;
        const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        if (result.ec != std::errc()) Fail();
        rest.remove_prefix(static_cast<std::size_t>(result.ptr - rest.data()));
        return number;
    }

    [[noreturn]] void Fail() const { where.Fail(fmt::format("cannot work out \"$({})\"", whole)); }

    std::string_view whole;
    std::string_view rest;
    const Parameters& parameters;
    const Value& where;
};

// Returns the index of the bracket that matches the one at "opening". In "$(2*(a+1))" the depth
// goes 1, 2, 1, 0 and the result is 9.
std::size_t ClosingBracket(std::string_view text, std::size_t opening, const Value& where) {
    int depth = 0;
    for (std::size_t i = opening; i < text.size(); ++i) {
        depth += (text[i] == '(') - (text[i] == ')');
        if (depth == 0) return i;
    }
    where.Fail("\"$(\" is never closed");
}

}  // namespace

// The pointer leads into "values", so a later Set can leave it dangling.
const Value* Parameters::Find(std::string_view name) const {
    const auto found = std::ranges::find(values.rbegin(), values.rend(), name, &Value::key);
    return found == values.rend() ? nullptr : &*found;
}

Value Parameters::Substitute(const Value& scalar) const {
    const std::string_view text = scalar.text;
    // "$(a)+$(b)" passes this test as well, but the lookup is then for "a)+$(b", which normally
    // finds nothing and leaves the text to the replacement below.
    if (text.starts_with("$(") && text.ends_with(')')) {
        if (const Value* whole = Find(text.substr(2, text.size() - 3))) return *whole;
    }
    Value result = scalar;
    result.text = Substitute(text, scalar);
    return result;
}

std::string Parameters::Substitute(std::string_view text, const Value& where) const {
    std::string result;
    // What is inserted goes straight into the result and is not searched again, so a "$(" within a
    // parameter's text stays as it is.
    for (std::size_t start = text.find("$("); start != text.npos; start = text.find("$(")) {
        const std::size_t end = ClosingBracket(text, start + 1, where);
        const std::string_view inner = text.substr(start + 2, end - start - 2);
        const Value* plain = Find(inner);
        result += text.substr(0, start);
        // Adding zero turns a negative zero into a plain one.
        result += plain ? plain->Text() : fmt::format("{:g}", Formula(inner, *this, where).Evaluate() + 0.0);
        text.remove_prefix(end + 1);
    }
    return result += text;
}

}  // namespace engine
