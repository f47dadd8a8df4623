#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app::store {

/// A row of the save as found on a page of the file.
struct FoundRow {
    /// A row of the oldest layout's bare keys, which has no store.
    bool bare = false;
    std::int64_t id = 0;
    std::string store, key, value;
};

/// Reads the save's rows straight from the pages of a database file's bytes, as far as each page can be read: for a
/// file whose header, schema or tree SQLite itself cannot get past. Every leaf page of a table is read on its own, so
/// that a damaged page costs only its rows; pages that the file lists as free are left out, and so is a row whose
/// value is no JSON. In page order.
std::vector<FoundRow> ReadRowsFromPages(std::string_view bytes);

}  // namespace app::store
