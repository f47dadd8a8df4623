#pragma once

#include <concepts>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Node;

namespace detail {

struct ChangeLog;

/// Nodes and components tell which memory is theirs as they are made, and forget it as they go.
void NoteOwner(const void* start, std::size_t size, const Node& node);
/// Forgets the node or component whose memory holds `within`.
void ForgetOwner(const void* within);

}  // namespace detail

// What the drawing reads, noted as it is written, so that a scene at rest is drawn again only where it changed.
//
// A field that the drawing reads is `Watched`: a write that changes its value notes where it fell. A node notes its
// own moves. Whoever keeps what it worked out from the scene from one frame to the next reads the changes through a
// `ChangeWatch` of its own, once a frame, and works out again only what lies under the nodes that it is given. A
// write that falls outside every node and component of the scene (a shared material, say) makes anything possible.
// Everything here belongs to the main thread.

/// Notes that something the drawing reads changed at `address`: within a node, within a component, or elsewhere.
/// Cheap: the address is kept, and only found in the scene when a watch takes the changes.
void NoteChange(const void* address);

namespace detail {

/// How many notes are kept for watches that have not taken them yet.
std::size_t KeptNotes();

}  // namespace detail

/// What changed since a watch last took the changes.
struct SceneChanges {
    /// The nodes of the scene that were written to, or one of whose components was, each once, in no particular
    /// order. Everything below each of them may draw differently as well.
    std::vector<const Node*> nodes;
    /// Whether a write fell outside every node and component of the scene, or the watch is new: then nothing that
    /// was worked out from the scene before can be trusted.
    bool anything = false;
};

/// A reader of the changes, with its own place among them.
class ChangeWatch {
public:
    ChangeWatch();
    /// A watch that asks only `TakeAny`, and whose question is whether a change fell within a node for which
    /// `matters` holds. The notes are not kept for it while it asks less often than the others take: a take by
    /// another watch, when this one has taken nothing since that one's take before, answers its question for the
    /// notes that it has not taken, and the answer waits for its next `TakeAny`. Answered early is answered right
    /// only if `matters` may turn from false to true for a node but never back, and whoever relies on the answer
    /// makes it hold for each node that it reads before it asks.
    explicit ChangeWatch(bool (*matters)(const Node&));
    ~ChangeWatch();
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    /// The changes noted since this watch last took them, or since it was made; they are forgotten once every watch
    /// has taken them.
    SceneChanges Take();
    /// Takes the changes as `Take` does, without gathering them: whether any of them fell within a node of the scene
    /// for which `matters` holds (or, for a watch made with a question, of those answered early, that question), or
    /// outside every node and component, or the watch is new.
    bool TakeAny(bool (*matters)(const Node&));

private:
    friend struct detail::ChangeLog;

    /// Whether a note from the one numbered `from` on fell within a node of the scene for which `matters` holds, or
    /// outside every node and component.
    static bool AnyMatters(unsigned long long from, bool (*matters)(const Node&));

    unsigned long long seen = 0;  ///< The number of the first note not taken yet.
    bool fresh = true;
    /// The question that the other watches' takes answer for this one, if it has one.
    bool (*question)(const Node&) = nullptr;
    /// Whether a note answered early mattered; told at the next `TakeAny`.
    bool answered = false;
};

/// A field that notes its changes. It reads as the value; a write of a different value is noted, one of the same
/// value is not. Values that can be copied as bytes count as different when a byte differs, as the drawing's own
/// comparisons do (so that minus zero is not zero); others by `==`.
template <class T>
class Watched {
public:
    using Value = T;

    Watched() = default;
    Watched(const T& initial) : value(initial) {}  // NOLINT: a field's initialiser
    Watched(const Watched& other) : value(other.value) {}

    Watched& operator=(const Watched& other) { return *this = other.value; }
    Watched& operator=(const T& next) {
        if (!Same(value, next)) {
            value = next;
            NoteChange(this);
        }
        return *this;
    }

    operator const T&() const { return value; }  // NOLINT: reads as the value
    const T& Get() const { return value; }
    /// The value's members; or, when the value points somewhere, as a shared material does, what it points to, which
    /// notes its own changes if it must.
    decltype(auto) operator->() const {
        if constexpr (requires { std::declval<const T&>().operator->(); }) {
            return value.operator->();
        } else {
            return &value;
        }
    }
    decltype(auto) operator*() const requires requires { *std::declval<const T&>(); }
    { return *value; }
    explicit operator bool() const requires std::is_class_v<T> && std::is_constructible_v<bool, const T&> {
        return static_cast<bool>(value);
    }
    // Comparisons that a conversion would not reach, as a templated `==` would not.
    friend bool operator==(const Watched& a, const Watched& b) requires std::equality_comparable<T> {
        return a.value == b.value;
    }
    template <class U>
    requires(!std::is_same_v<U, Watched> &&
             requires { std::declval<const T&>() == std::declval<const U&>(); }) friend bool
    operator==(const Watched& a, const U& b) {
        return a.value == b;
    }

    // A new value worked out from the old, written as any other.
    template <class U>
    Watched& operator+=(const U& by) {
        return *this = T(value + by);
    }
    template <class U>
    Watched& operator-=(const U& by) {
        return *this = T(value - by);
    }
    template <class U>
    Watched& operator*=(const U& by) {
        return *this = T(value * by);
    }
    template <class U>
    Watched& operator/=(const U& by) {
        return *this = T(value / by);
    }

    /// The value to write in place, as in `color.Edit().a = 0.5f`: noted as a change whether or not it becomes one.
    T& Edit() {
        NoteChange(this);
        return value;
    }

private:
    static bool Same(const T& a, const T& b) {
        // A spare byte of padding that differs only notes a change that was none, which costs a redraw.
        if constexpr (std::is_trivially_copyable_v<T>) {
            return std::memcmp(&a, &b, sizeof(T)) == 0;
        } else {
            return a == b;
        }
    }

    T value{};
};

}  // namespace engine
