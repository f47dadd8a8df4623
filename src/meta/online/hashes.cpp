/*
 * Computes MD5 and CRC-32 texts and carries work from other threads to the main thread. The
 * digests share one hexadecimal formatter, and the stream checksum feeds a running CRC chunk by
 * chunk. For dispatching, a static slot leads workers to the current queue; they post under a spin
 * flag, and the component's Update takes the waiting batch and runs it. Initialize has to come
 * first, since a post that finds no queue is dropped.
 */
#include "meta/online/hashes.h"

#include <openssl/evp.h>

#include <bit>
#include <stdexcept>

#include "engine/host/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace meta::online {
namespace {

constexpr std::size_t kCrcReadChunk = 64 * 1024;
/// How many digests of short texts (ids, names) each thread keeps, and how long such a text may be.
constexpr std::size_t kKeptDigests = 4;
constexpr std::size_t kLongestKeptInput = 128;

/// The dispatcher's queue as workers reach it, and the lock under which it is made and dropped.
struct DispatcherSlot {
    // Guards the queue pointer, which workers copy while the main thread may be setting or
    // dropping it.
    std::mutex lock;
    std::shared_ptr<threading::Dispatcher> queue;
    Dispatcher* component = nullptr;
};

DispatcherSlot& TheDispatcherSlot() {
    static DispatcherSlot slot;
    return slot;
}

}  // namespace

CRC32::CRC32(std::uint32_t polynomial, std::uint32_t seed) : seed(seed), hash(seed) {
    if constexpr (std::endian::native != std::endian::little) throw std::runtime_error("Not supported on Big Endian processors");
    if (polynomial == DefaultPolynomial) {
        // The default table is static and never freed, so the pointer gets a deleter that does
        // nothing. Other polynomials get a table of their own, released with the last digest that
        // shares it.
        table = std::shared_ptr<const Table>(&DefaultTable(), [](const Table*) {});
    } else {
        table = std::make_shared<const Table>(MakeTable(polynomial));
    }
}

CRC32::Table CRC32::MakeTable(std::uint32_t polynomial) {
    Table made{};
    for (std::uint32_t i = 0; i < made.size(); ++i) {
        std::uint32_t entry = i;
        // Pushes one byte through eight bits, lowest first, applying the polynomial whenever a 1
        // falls out. Entry 0x80 shifts seven times down to 1, and the eighth step leaves the
        // polynomial itself, 0xEDB88320.
        for (int bit = 0; bit < 8; ++bit) entry = (entry & 1) ? (entry >> 1) ^ polynomial : entry >> 1;
        made[i] = entry;
    }
    return made;
}

const CRC32::Table& CRC32::DefaultTable() {
    static const Table shared = MakeTable(DefaultPolynomial);
    return shared;
}

// Continues from the running value, so feeding a text in pieces gives the same result as feeding
// it whole.
void CRC32::HashCore(std::string_view bytes) {
    const Table& entries = *table;
    for (const char byte : bytes)
        hash = entries[(hash ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (hash >> 8);
}

std::array<std::uint8_t, 4> CRC32::HashFinal() const {
    const std::uint32_t value = ~hash;
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

std::string Utility::GetMD5Hash(std::string_view input) {
    // The home screen's icons and pages ask for the member key of the same player in every frame: the last few
    // answers are kept, for each thread, since a digest costs more than all else they do.
    struct Answer {
        std::string input, hash;
    };
    // Kept per thread, so the lookup needs no lock.
    thread_local std::array<Answer, kKeptDigests> answers;
    thread_local std::size_t next = 0;
    for (const Answer& answer : answers)
        if (!answer.hash.empty() && answer.input == input) return answer.hash;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), digest.data(), &length, EVP_md5(), nullptr);
    std::string hash = ToHash(std::string_view(reinterpret_cast<const char*>(digest.data()), length));
    // Slots are overwritten in turn, so a fifth distinct text replaces the first. Longer texts are
    // hashed afresh each time and push nothing out.
    if (input.size() <= kLongestKeptInput) {
        answers[next] = {std::string(input), hash};
        next = (next + 1) % answers.size();
    }
    return hash;
}

std::string Utility::ToHash(std::string_view data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(data.size() * 2);
    for (const char byte : data) {
        // A plain char may be signed; without the cast, bytes from 0x80 up could give a negative
        // index. 0xCB gives 12 and 11, hence "cb".
        const auto value = static_cast<std::uint8_t>(byte);
        hex += kDigits[value >> 4];
        hex += kDigits[value & 0xF];
    }
    return hex;
}

std::string Utility::GetCRC32Hash(std::istream& stream) {
    // Each caller hashes with its own digest, so the downloader and a pack writer may hash at the same time.
    CRC32 crc;
    crc.Initialize();
    std::string chunk(kCrcReadChunk, '\0');
    while (stream) {
        stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually falls short and sets the fail state, but gcount still tells how
        // much came: 100 KiB hashes as 65,536 and then 36,864 bytes. Passing the full chunk would
        // mix stale bytes into the checksum. An empty stream yields "00000000".
        crc.HashCore(std::string_view(chunk.data(), static_cast<std::size_t>(stream.gcount())));
    }
    const auto digest = crc.HashFinal();
    return ToHash(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::int64_t Utility::GetTimeStamp(std::int64_t localWallMilliseconds) {
    constexpr std::int64_t kMillisecondsPerSecond = 1000;
    // Local midnight of 1970 on the same scale as the argument: at an offset of 3,600 seconds it
    // is 3,600,000, so a wall time of 3,600,000 gives 0.
    const std::int64_t localEpoch = std::int64_t{engine::Time::LocalOffsetSeconds()} * kMillisecondsPerSecond;
    const std::int64_t span = localWallMilliseconds - localEpoch;
    engine::Log::Info("TimeStamp: {} ms", span);
    return span;
}

namespace threading {

void Dispatcher::Run(std::function<void()> action) {
    // Acquire here pairs with the release below, so whoever takes the flag next sees the finished
    // push. The work in between has to stay short, because other posters spin meanwhile.
    while (_lock.exchange(1, std::memory_order_acquire) != 0) {
    }
    _queWaitAction.push_back(std::move(action));
    _isRun.store(true, std::memory_order_relaxed);
    _lock.exchange(0, std::memory_order_release);
}

void Dispatcher::Update() {
    if (!_isRun.load(std::memory_order_relaxed)) return;
    _queExecute.reset();
    // A single try. If a poster holds the flag, _isRun stays true and the next frame tries again,
    // so no action is lost.
    if (_lock.exchange(1, std::memory_order_acquire) == 0) {
        _queExecute.emplace(std::move(_queWaitAction));
        _queWaitAction.clear();
        _isRun.store(false, std::memory_order_relaxed);
        _lock.exchange(0, std::memory_order_release);
    }
    if (!_queExecute) return;
    // Runs after the flag is released, so an action may itself post without spinning forever on
    // it; what it posts waits for a later Update.
    auto batch = std::move(*_queExecute);
    _queExecute.reset();
    for (auto& action : batch) {
        // Empty actions are legal: Initialize posts one.
        if (!action) continue;
        try {
            action();
        } catch (const std::exception& error) {
            engine::Log::Error("Dispatcher: an action failed, the rest of the batch runs on: {}", error.what());
        } catch (...) {
            engine::Log::Error("Dispatcher: an action failed, the rest of the batch runs on");
        }
    }
}

}  // namespace threading

void Dispatcher::Run(std::function<void()> action) {
    DispatcherSlot& slot = TheDispatcherSlot();
    std::shared_ptr<threading::Dispatcher> queue;
    {
        const std::lock_guard lock(slot.lock);
        // Copying the pointer keeps the queue alive after the lock is released, even if the
        // component is destroyed before the post below.
        queue = slot.queue;
    }
    if (queue) queue->Run(std::move(action));
}

void Dispatcher::Initialize() {
    // The call to This() does the real work; the empty action is skipped when the batch runs.
    This().Queue().Run({});
}

Dispatcher& Dispatcher::This() {
    DispatcherSlot& slot = TheDispatcherSlot();
    if (slot.component) return *slot.component;
    const std::lock_guard lock(slot.lock);
    const engine::Ref<engine::Node> node = engine::Node::Create("Dispatcher");
    Dispatcher& made = *node->AddComponent<Dispatcher>();
    // Component and queue are published together under the lock, so a worker finds either no queue
    // or the complete one.
    slot.component = &made;
    slot.queue = made._dispatcher;
    return made;
}

void Dispatcher::OnDestroy() {
    DispatcherSlot& slot = TheDispatcherSlot();
    const std::lock_guard lock(slot.lock);
    // Only the published dispatcher withdraws itself. Afterwards new posts are dropped, until
    // This() makes another.
    if (slot.component != this) return;
    slot.component = nullptr;
    slot.queue.reset();
}

void Dispatcher::Update() {
    _dispatcher->Update();
}

ENGINE_COMPONENT(Dispatcher);

}  // namespace meta::online
