#include "engine/base/bounded_json.h"

namespace engine {

bool NestsWithin(std::string_view text, int deepest) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char letter = text[i];
        if (inString) {
            if (letter == '\\') {
                ++i;
            } else if (letter == '"') {
                inString = false;
            }
        } else if (letter == '"') {
            inString = true;
        } else if (letter == '[' || letter == '{') {
            if (++depth > deepest) return false;
        } else if ((letter == ']' || letter == '}') && depth > 0) {
            // A close without an open is no JSON; counting from zero again never lets a later run of opens through.
            --depth;
        }
    }
    return true;
}

}  // namespace engine
