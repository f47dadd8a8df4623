#pragma once

#include <cstddef>
#include <exception>
#include <string_view>

namespace engine {

/// Whether an exception says that memory ran out: `std::bad_alloc`, or a thread that could not start, whose stack is
/// the first thing it needs.
bool IsOutOfMemory(const std::exception& error);

/// Makes running out of memory end the program with one line, "PROGRAM: out of memory", and exit code 1, where it
/// would otherwise abort: in a thread whose exception nobody catches, and in the text layout's libraries, which abort
/// when they cannot allocate or start a thread. What the save store and the backend answered is committed already, so
/// ending at once loses none of it. Call it first in main(); `program` must live as long as the program.
void EndCleanlyWhenMemoryRunsOut(std::string_view program);

/// Reads the font configuration now, while the program is small. Font configuration crashes, rather than fails, when
/// memory runs out while it reads its files, which the text layout otherwise does on a thread of its own while the
/// program grows around it. Call it early in main() of a program that lays out text.
void ReadFontConfigurationFirst();

/// Whether the process could map this many bytes more now; it maps nothing.
bool HasAddressSpaceFor(std::size_t bytes);

/// Ends the program as `EndOutOfMemory` does when the error says that memory ran out and the program has asked for
/// that by `EndCleanlyWhenMemoryRunsOut`. For the places that report a failure and go on: without memory the game
/// cannot go on, and the tests, which never ask, still see the report.
void EndIfOutOfMemory(const std::exception& error);

/// Says "PROGRAM: out of memory" on the standard error and ends the process at once with exit code 1.
[[noreturn]] void EndOutOfMemory();

}  // namespace engine
