/*
 * Puts a byte budget in front of SQLite's default file system. `LimitedDisk` copies the platform's
 * VFS, replaces only its open call and registers the copy once. Files opened through it carry a
 * small header whose method table forwards to the platform file stored right behind it. Only
 * writes look at the shared atomic allowance, so one budget covers all open files and threads.
 */
#include "app/core/store/limited_disk.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <sqlite3.h>

namespace app::store {

namespace {

/// Bytes that may still be written; below zero, no limit.
std::atomic<std::int64_t> diskAllowance{-1};

sqlite3_vfs* PlatformDisk() {
    static sqlite3_vfs* const platform = sqlite3_vfs_find(nullptr);
    return platform;
}

/// A file of the limited disk: the platform's own file behind a header of our methods.
struct LimitedFile {
    sqlite3_file base;
    // The platform's file starts at the first byte after this header, in the block that SQLite
    // allocates by `szOsFile`; a field added to the struct moves it along.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

LimitedFile* Limited(sqlite3_file* file) {
    return reinterpret_cast<LimitedFile*>(file);
}

// Takes the bytes off the allowance before writing, all or nothing. With 5000 left, a write of
// 4096 passes and leaves 904; the next 4096 gets `SQLITE_FULL` and the 904 stay. Rewriting the
// same page is charged again, since bytes written count, not file growth.
int LimitedWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    std::int64_t left = diskAllowance.load();
    while (left >= 0) {
        if (left < amount) {
            errno = ENOSPC;
            return SQLITE_FULL;
        }
        // A failed exchange reloads `left`, so the limit is checked again against what another
        // thread left over.
        if (diskAllowance.compare_exchange_weak(left, left - amount)) break;
    }
    sqlite3_file* real = Limited(file)->real();
    return real->pMethods->xWrite(real, data, amount, offset);
}

// The rest passes the call through.
#define ZODOZ_PASS(name, ...)                   \
    sqlite3_file* real = Limited(file)->real(); \
    return real->pMethods->name(real, ##__VA_ARGS__)

int LimitedClose(sqlite3_file* file) {
    sqlite3_file* real = Limited(file)->real();
    const int result = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    file->pMethods = nullptr;
    return result;
}
int LimitedRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    ZODOZ_PASS(xRead, data, amount, offset);
}
// Shrinking a file gives nothing back to the allowance.
int LimitedTruncate(sqlite3_file* file, sqlite3_int64 size) {
    ZODOZ_PASS(xTruncate, size);
}
int LimitedSync(sqlite3_file* file, int flags) {
    ZODOZ_PASS(xSync, flags);
}
int LimitedFileSize(sqlite3_file* file, sqlite3_int64* size) {
    ZODOZ_PASS(xFileSize, size);
}
int LimitedLock(sqlite3_file* file, int lock) {
    ZODOZ_PASS(xLock, lock);
}
int LimitedUnlock(sqlite3_file* file, int lock) {
    ZODOZ_PASS(xUnlock, lock);
}
int LimitedCheckReservedLock(sqlite3_file* file, int* out) {
    ZODOZ_PASS(xCheckReservedLock, out);
}
int LimitedFileControl(sqlite3_file* file, int op, void* argument) {
    ZODOZ_PASS(xFileControl, op, argument);
}
int LimitedSectorSize(sqlite3_file* file) {
    ZODOZ_PASS(xSectorSize);
}
int LimitedDeviceCharacteristics(sqlite3_file* file) {
    ZODOZ_PASS(xDeviceCharacteristics);
}
int LimitedShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    ZODOZ_PASS(xShmMap, region, size, extend, out);
}
int LimitedShmLock(sqlite3_file* file, int offset, int n, int flags) {
    ZODOZ_PASS(xShmLock, offset, n, flags);
}
void LimitedShmBarrier(sqlite3_file* file) {
    sqlite3_file* real = Limited(file)->real();
    real->pMethods->xShmBarrier(real);
}
int LimitedShmUnmap(sqlite3_file* file, int deleteFlag) {
    ZODOZ_PASS(xShmUnmap, deleteFlag);
}
int LimitedFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    ZODOZ_PASS(xFetch, offset, amount, out);
}
int LimitedUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    ZODOZ_PASS(xUnfetch, offset, page);
}

#undef ZODOZ_PASS

// Filled by position, so the order must follow `sqlite3_io_methods`. Version 3 tells SQLite that
// the table reaches as far as `xFetch` and `xUnfetch`.
const sqlite3_io_methods kLimitedMethods = {
    3,
    LimitedClose,
    LimitedRead,
    LimitedWrite,
    LimitedTruncate,
    LimitedSync,
    LimitedFileSize,
    LimitedLock,
    LimitedUnlock,
    LimitedCheckReservedLock,
    LimitedFileControl,
    LimitedSectorSize,
    LimitedDeviceCharacteristics,
    LimitedShmMap,
    LimitedShmLock,
    LimitedShmBarrier,
    LimitedShmUnmap,
    LimitedFetch,
    LimitedUnfetch,
};

int LimitedOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* platform = static_cast<sqlite3_vfs*>(vfs->pAppData);
    LimitedFile* limited = Limited(file);
    // Zeroed so that `pMethods` reads as null if the platform's open fails before setting it; the
    // check after the open relies on that.
    std::memset(limited->real(), 0, std::size_t(platform->szOsFile));
    const int result = platform->xOpen(platform, name, limited->real(), flags, outFlags);
    // SQLite closes a file whose methods are set, even when its opening failed.
    file->pMethods = limited->real()->pMethods ? &kLimitedMethods : nullptr;
    return result;
}

sqlite3_vfs* LimitedDisk() {
    static sqlite3_vfs disk = [] {
        sqlite3_vfs* platform = PlatformDisk();
        sqlite3_vfs made = *platform;
        // SQLite allocates this many bytes per file, so it must hold both parts: an 8-byte header
        // and a platform file of 120 make 128.
        made.szOsFile = int(sizeof(LimitedFile)) + platform->szOsFile;
        made.zName = "zodoz-limited-disk";
        made.pAppData = platform;
        made.xOpen = LimitedOpen;
        made.pNext = nullptr;
        return made;
    }();
    static std::once_flag registered;
    // The 0 keeps the platform's VFS as the default. SQLite keeps the pointer, which is why `disk`
    // is static.
    std::call_once(registered, [] { sqlite3_vfs_register(&disk, 0); });
    return &disk;
}

}  // namespace

// The first call also registers the VFS, so take the name from here before opening a database with
// it.
const char* LimitedDiskName() {
    return LimitedDisk()->zName;
}

// Replaces whatever is left instead of adding to it. No value becomes -1, which lifts the limit,
// while a negative number such as -5 becomes 0 and so refuses any write that has bytes.
void SetDiskAllowance(std::optional<std::int64_t> bytes) {
    diskAllowance = bytes ? std::max<std::int64_t>(*bytes, 0) : -1;
}

}  // namespace app::store
