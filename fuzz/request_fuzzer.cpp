// Whatever a client sends, the backend answers with a reply that reads as one, and never crashes or hangs. The first
// byte picks the operation, the rest is the unmasked body.

#include <unistd.h>

#include <filesystem>

#include "server/backend.h"
#include "server/codes.h"

namespace {

server::Backend& FuzzedBackend() {
    static const std::string path = std::filesystem::temp_directory_path() /
                                    ("zodoz-request-fuzzer-" + std::to_string(getpid()) + ".db");
    static server::Backend backend([] {
        std::filesystem::remove(path);
        server::Settings settings;
        settings.databasePath = path;
        settings.clock = [] { return std::int64_t{1'767'600'000'000}; };
        return settings;
    }());
    return backend;
}

std::vector<std::string_view> OperationNames() {
    std::vector<std::string_view> names;
    for (const auto& [name, operation] : server::Operations()) names.push_back(name);
    std::ranges::sort(names);
    names.push_back("v9/noSuchOperation");
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string_view> names = OperationNames();
    if (size == 0) return 0;
    server::Backend& backend = FuzzedBackend();
    const std::string_view operation = names[data[0] % names.size()];
    const std::string body = server::Masked({reinterpret_cast<const char*>(data + 1), size - 1},
                                            backend.GetSettings().bodyMask);
    const std::string reply = server::Masked(backend.Handle(operation, body, "fuzz"), backend.GetSettings().bodyMask);
    // A reply is an array whose second value is the code.
    server::RequestReader read(reply);
    if (read.Next().get().type != msgpack::type::ARRAY) __builtin_trap();
    return 0;
}
