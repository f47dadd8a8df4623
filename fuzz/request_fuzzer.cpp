// Whatever a client sends, the backend answers with a reply that reads as one, and never crashes or hangs. The first
// byte picks the operation, the rest is the unmasked body. Two players, "a" and "b", are always there, in the team
// "t" with a request for lives, so that bodies which name them reach past the checks.

#include <unistd.h>

#include <filesystem>

#include "server/backend.h"
#include "server/codes.h"
#include "server/users.h"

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

/// Puts back what an earlier input may have removed.
void KeepThePlayers(server::Backend& backend) {
    backend.Transact([](server::Context& context) {
        for (const char* id : {"a", "b"})
            context.db.Run("INSERT OR IGNORE INTO users(id, md5, record, created) VALUES(?, ?, ?, 0)",
                           {id, server::Md5Hex(id), R"({"country":"DE","userData":{"PlayerLevel":30}})"});
        context.db.Run(
            "INSERT OR IGNORE INTO teams(id, name, logo, description, max_members, min_level, status, leader, data,"
            " created) VALUES('t', 'team', 'logo', '', 30, 0, 1, 'a', '', 0)");
        context.db.Run("INSERT OR IGNORE INTO members(user_id, team_id, joined) VALUES('a', 't', 0), ('b', 't', 1)");
        context.db.Run(
            "INSERT OR IGNORE INTO team_messages(id, team_id, category, sender, nickname, content, created)"
            " VALUES(1, 't', 4, ?, '', '{\"sumProgress\":5,\"curProgress\":[]}', 0)",
            {server::Md5Hex("b")});
    });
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
    KeepThePlayers(backend);
    const std::string_view operation = names[data[0] % names.size()];
    const std::string body = server::Masked({reinterpret_cast<const char*>(data + 1), size - 1},
                                            backend.GetSettings().bodyMask);
    const std::string reply = server::Masked(backend.Handle(operation, body), backend.GetSettings().bodyMask);
    // A reply is an array whose second value is the code.
    server::RequestReader read(reply);
    if (read.Next().get().type != msgpack::type::ARRAY) __builtin_trap();
    return 0;
}
