#include "engine/scene/changes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include "engine/scene/node.h"

namespace engine {
namespace {

using Address = std::uintptr_t;

/// Past this many notes that some watch has not taken, they are dropped, and that watch is told that anything may
/// have changed: a watch that stops reading costs a redraw, never memory without end.
constexpr std::size_t kMostNotes = std::size_t{1} << 18;

/// The most notes whose room a watch keeps from one take to the next.
constexpr std::size_t kKeptTakenNotes = 4096;

/// The memory of a live node or component, and the node that it belongs to.
struct Owner {
    Address end;
    const Node* node;
};

/// The memory of a node or component that went while a note within it was still to be taken. A note there is the
/// write of something that has gone, whose going is a change to the scene's shape already.
struct Departed {
    Address start;
    Address end;
    unsigned long long when;  ///< The notes before this one were written while it lived.
};

/// A node or component found for an address, or none.
struct Found {
    bool Holds(Address address) const { return address >= start && address < end; }

    Address start = 0;
    Address end = 0;
    const Node* node = nullptr;
};

/// At rest the same nodes change frame after frame: those found last are kept at hand, by address, since a look
/// through the many owners reaches memory that has gone cold. A full home screen looks up some forty a frame: with one
/// owner to a place, two of them would often share one and push each other out in every frame, so each place holds
/// two, in one line of the cache.
constexpr int kCachedOwnerBits = 8;

/// An owner kept at hand, good while the owners that it was found among all live.
struct CachedOwner {
    Found found;
    unsigned long long era = 0;
};

/// The two owners kept at one place, the one found last first.
struct alignas(64) CachedPair {
    std::array<CachedOwner, 2> ways;
};

}  // namespace

struct detail::ChangeLog {
    std::vector<ChangeWatch*> watches;
    std::vector<Address> notes;
    /// The last address noted since a watch took the changes; a write there again need not be noted twice.
    Address lastNoted = 0;
    unsigned long long firstNote = 0;  ///< The number of the first note kept.
    std::map<Address, Owner> owners;   ///< By the first byte.
    /// Sorted by their first byte while `departedSorted`; those that went since are at the end.
    std::vector<Departed> departed;
    bool departedSorted = true;
    Address mostDeparted = 0;  ///< The size of the largest that departed.
    std::array<CachedPair, 1 << kCachedOwnerBits> cached{};
    /// Counts the moments at which an owner went: the slots kept before the last count stand for nothing. It starts
    /// past the slots' own, so that no slot is good before it is filled.
    unsigned long long era = 1;
    /// Set when an owner goes, which moves the count on before the slots are read again.
    bool cacheStale = false;
    /// A watch's notes sorted by address as it takes them, kept for their memory.
    struct TakenNote {
        Address address;
        unsigned long long when;
    };
    std::vector<TakenNote> taking;

    unsigned long long End() const { return firstNote + notes.size(); }
    /// Answers the questions of the watches that have one and have taken nothing since the note numbered `since`, for
    /// the notes that they have not taken yet.
    void AnswerAhead(unsigned long long since);
    /// Forgets the notes that every watch has taken.
    void Trim();
};

namespace {

using Changes = detail::ChangeLog;

Changes& TheChanges() {
    // Never destroyed: nodes of templates outlive other statics.
    static Changes* const changes = new Changes;
    return *changes;
}

Address AddressOf(const void* address) {
    return reinterpret_cast<Address>(address);
}

using OwnerEntry = std::map<Address, Owner>::const_iterator;

bool Holds(OwnerEntry entry, Address address) {
    return address >= entry->first && address < entry->second.end;
}

/// The live node or component whose memory holds `address`, or the end of the owners.
OwnerEntry OwnerOf(const Changes& changes, Address address) {
    const auto after = changes.owners.upper_bound(address);
    if (after == changes.owners.begin()) return changes.owners.end();
    const auto found = std::prev(after);
    return Holds(found, address) ? found : changes.owners.end();
}

Found FindOwner(Changes& changes, Address address) {
    std::array<CachedOwner, 2>& ways =
        changes.cached[((address >> 4) * 0x9e3779b97f4a7c15ull) >> (64 - kCachedOwnerBits)].ways;
    const auto good = [&](const CachedOwner& kept) { return kept.era == changes.era && kept.found.Holds(address); };
    if (good(ways[0])) return ways[0].found;
    if (good(ways[1])) {
        std::swap(ways[0], ways[1]);
        return ways[0].found;
    }
    const OwnerEntry entry = OwnerOf(changes, address);
    if (entry == changes.owners.end()) return {};
    ways[1] = ways[0];
    ways[0] = {{entry->first, entry->second.end, entry->second.node}, changes.era};
    return ways[0].found;
}

bool HasDeparted(const Changes& changes, Address address, unsigned long long when) {
    // Sorted by their first byte; one that holds the address starts at most the largest size before it.
    const auto after = std::ranges::upper_bound(changes.departed, address, {}, &Departed::start);
    for (auto it = after; it != changes.departed.begin();) {
        --it;
        if (address - it->start >= changes.mostDeparted) break;
        if (address < it->end && when < it->when) return true;
    }
    return false;
}

}  // namespace

void NoteChange(const void* address) {
    Changes& changes = TheChanges();
    if (changes.watches.empty()) return;
    const Address at = AddressOf(address);
    if (at == changes.lastNoted) return;
    changes.lastNoted = at;
    if (changes.notes.size() == kMostNotes) {
        changes.firstNote = changes.End();
        changes.notes.clear();
        changes.departed.clear();
        changes.mostDeparted = 0;
    }
    changes.notes.push_back(at);
}

void detail::ChangeLog::AnswerAhead(unsigned long long since) {
    // A watch that asks seldom, as the layouts' in a screen without kept layouts, would otherwise keep every note
    // since it last asked; answered as the others take, it keeps no more than those of a frame or two. One that
    // asks as often as they take is left to answer itself.
    for (ChangeWatch* watch : watches) {
        if (!watch->question || watch->seen > since || watch->seen == End()) continue;
        if (!watch->answered)
            watch->answered = watch->seen < firstNote || ChangeWatch::AnyMatters(watch->seen, watch->question);
        watch->seen = End();
    }
}

void detail::ChangeLog::Trim() {
    unsigned long long oldest = End();
    for (const ChangeWatch* watch : watches) oldest = std::min(oldest, watch->seen);
    if (oldest > firstNote) {
        const auto taken = static_cast<std::ptrdiff_t>(oldest - firstNote);
        notes.erase(notes.begin(), notes.begin() + taken);
        firstNote = oldest;
    }
    std::erase_if(departed, [this](const Departed& gone) { return gone.when <= firstNote; });
    if (departed.empty()) mostDeparted = 0;
}

namespace detail {

void NoteOwner(const void* start, std::size_t size, const Node& node) {
    const Address first = AddressOf(start);
    TheChanges().owners.insert_or_assign(first, Owner{first + size, &node});
}

void ForgetOwner(const void* within) {
    Changes& changes = TheChanges();
    const OwnerEntry found = OwnerOf(changes, AddressOf(within));
    if (found == changes.owners.end()) return;
    if (!changes.notes.empty()) {
        changes.departed.push_back({found->first, found->second.end, changes.End()});
        changes.departedSorted = false;
        changes.mostDeparted = std::max(changes.mostDeparted, found->second.end - found->first);
    }
    changes.owners.erase(found);
    changes.cacheStale = true;
}

std::size_t KeptNotes() {
    return TheChanges().notes.size();
}

}  // namespace detail

ChangeWatch::ChangeWatch() : seen(TheChanges().End()) {
    TheChanges().watches.push_back(this);
}

ChangeWatch::ChangeWatch(bool (*matters)(const Node&)) : ChangeWatch() {
    question = matters;
}

ChangeWatch::~ChangeWatch() {
    Changes& changes = TheChanges();
    std::erase(changes.watches, this);
    changes.Trim();
}

SceneChanges ChangeWatch::Take() {
    Changes& changes = TheChanges();
    SceneChanges taken;
    taken.anything = std::exchange(fresh, false) || seen < changes.firstNote;
    if (!taken.anything) {
        // Sorted, the notes of one object come together and are found once.
        using Note = Changes::TakenNote;
        std::vector<Note>& notes = changes.taking;
        notes.clear();
        for (unsigned long long when = seen; when < changes.End(); ++when)
            notes.push_back({changes.notes[when - changes.firstNote], when});
        std::ranges::sort(notes, {}, &Note::address);
        // What departed is kept while a watch that lags behind may still meet notes within it: sorted once, it
        // stays sorted until more go, since forgetting some keeps the others' order.
        if (!std::exchange(changes.departedSorted, true)) std::ranges::sort(changes.departed, {}, &Departed::start);

        if (std::exchange(changes.cacheStale, false)) ++changes.era;
        // Sorted, the notes within one node or component come together, and its memory is looked up once.
        Found owner;
        for (const Note& note : notes) {
            if (owner.Holds(note.address)) continue;
            owner = FindOwner(changes, note.address);
            if (owner.node) {
                if (owner.node->inScene) taken.nodes.push_back(owner.node);
            } else if (!HasDeparted(changes, note.address, note.when)) {
                taken.anything = true;
                break;
            }
        }
        std::ranges::sort(taken.nodes);
        const auto repeated = std::ranges::unique(taken.nodes);
        taken.nodes.erase(repeated.begin(), repeated.end());
        // A frame's worth of notes is kept for the next; the many of a scene built anew are let go of.
        if (notes.capacity() > kKeptTakenNotes) std::vector<Note>().swap(notes);
    }
    changes.AnswerAhead(std::exchange(seen, changes.End()));
    changes.lastNoted = 0;
    changes.Trim();
    return taken;
}

bool ChangeWatch::AnyMatters(unsigned long long from, bool (*matters)(const Node&)) {
    Changes& changes = TheChanges();
    if (std::exchange(changes.cacheStale, false)) ++changes.era;
    // A note within something that has gone counts: its going changed the scene's shape, which its readers see anyway.
    Found owner;
    for (unsigned long long when = from; when < changes.End(); ++when) {
        const Address address = changes.notes[when - changes.firstNote];
        if (owner.Holds(address)) continue;
        owner = FindOwner(changes, address);
        if (!owner.node || (owner.node->inScene && matters(*owner.node))) return true;
    }
    return false;
}

bool ChangeWatch::TakeAny(bool (*matters)(const Node&)) {
    Changes& changes = TheChanges();
    if (!fresh && !answered && seen == changes.End()) return false;
    const bool wasFresh = std::exchange(fresh, false);
    const bool wasAnswered = std::exchange(answered, false);
    const bool any = wasFresh || wasAnswered || seen < changes.firstNote || AnyMatters(seen, matters);
    changes.AnswerAhead(std::exchange(seen, changes.End()));
    changes.lastNoted = 0;
    changes.Trim();
    return any;
}

}  // namespace engine
