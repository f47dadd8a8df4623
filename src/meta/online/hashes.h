#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace meta::online {

/// CRC-32 as a running digest: the reversed polynomial and seed of the usual one (the check value of "123456789" is
/// cbf43926).
class CRC32 {
public:
    static constexpr std::uint32_t DefaultPolynomial = 0xEDB88320u;
    static constexpr std::uint32_t DefaultSeed = 0xFFFFFFFFu;
    static constexpr int HashSize = 32;

    CRC32() : CRC32(DefaultPolynomial, DefaultSeed) {}
    CRC32(std::uint32_t polynomial, std::uint32_t seed);

    void Initialize() { hash = seed; }
    void HashCore(std::string_view bytes);
    /// The complement of the running value, most significant byte first.
    std::array<std::uint8_t, 4> HashFinal() const;

private:
    using Table = std::array<std::uint32_t, 256>;
    static Table MakeTable(std::uint32_t polynomial);
    static const Table& DefaultTable();

    std::uint32_t seed;
    std::shared_ptr<const Table> table;
    std::uint32_t hash;
};

/// The digest texts that players and downloads are compared by, and the analytics time stamp.
struct Utility {
    /// The MD5 of the UTF-8 bytes as 32 lowercase hexadecimal digits.
    static std::string GetMD5Hash(std::string_view input);
    /// Every byte as two lowercase hexadecimal digits.
    static std::string ToHash(std::string_view data);
    /// The CRC-32 of what is left in the stream, as eight lowercase hexadecimal digits. Reads it to its end.
    static std::string GetCRC32Hash(std::istream& stream);
    /// Milliseconds from 1970-01-01 00:00 taken as local time with that date's offset, to the local time given (as
    /// milliseconds since 1970 on the local wall clock).
    static std::int64_t GetTimeStamp(std::int64_t localWallMilliseconds);
};

namespace threading {

/// A queue that any thread posts to and the main thread empties once per frame. Posters take a spin flag only to
/// enqueue; the main thread never waits for it and takes the batch a frame later when a poster holds it.
class Dispatcher {
public:
    void Run(std::function<void()> action);
    /// Runs every action that was waiting when it could take the flag, in order. One that throws is logged, and the
    /// rest of the batch still runs.
    void Update();

private:
    std::atomic<int> _lock = 0;
    std::atomic<bool> _isRun = false;
    std::deque<std::function<void()>> _queWaitAction;
    std::optional<std::deque<std::function<void()>>> _queExecute;
};

}  // namespace threading

/// The scene's main-thread dispatcher, on the node "Dispatcher". Workers post to it through `Run`.
class Dispatcher : public engine::Component {
public:
    /// Any thread; `Initialize` must have run on the main thread first.
    static void Run(std::function<void()> action);
    /// Main thread: makes sure the dispatcher exists.
    static void Initialize();
    /// Main thread: the dispatcher, made on first use.
    static Dispatcher& This();

    threading::Dispatcher& Queue() { return *_dispatcher; }

    void Fields(auto&) {}

protected:
    void OnDestroy() override;
    void Update() override;

private:
    /// Outlives the component, so that a late post from a worker lands in a queue that nobody runs any more.
    std::shared_ptr<threading::Dispatcher> _dispatcher = std::make_shared<threading::Dispatcher>();
};

}  // namespace meta::online
