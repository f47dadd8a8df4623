#include "app/core/store/page_reader.h"

#include <optional>
#include <set>

#include <nlohmann/json.hpp>

namespace app::store {

namespace {

constexpr std::string_view kFileHeader{"SQLite format 3\0", 16};
constexpr std::size_t kFileHeaderSize = 100;
constexpr std::uint8_t kTableLeaf = 0x0d;
constexpr std::size_t kLeafHeaderSize = 8;
/// The size of page that the save is written with, tried when the file's header cannot tell.
constexpr std::size_t kUsualPageSize = 4096;

/// The bytes of a file of pages, read defensively: every read outside them answers nothing.
class Pages {
public:
    Pages(std::string_view bytes, std::size_t size, std::size_t reserved)
        : bytes(bytes), size(size), usable(size - reserved) {}

    std::size_t Count() const { return bytes.size() / size; }
    std::size_t Usable() const { return usable; }
    /// Page `number`, counted from 1.
    std::string_view Page(std::uint32_t number) const {
        if (number == 0 || number > Count()) return {};
        return bytes.substr(std::size_t(number - 1) * size, usable);
    }

private:
    std::string_view bytes;
    std::size_t size;
    std::size_t usable;
};

std::uint32_t BigEndian(std::string_view bytes, std::size_t at, int length) {
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i) value = (value << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

/// A variable-length integer at `at`; nothing when it runs past the end.
std::optional<std::int64_t> Varint(std::string_view bytes, std::size_t& at) {
    std::uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= bytes.size()) return std::nullopt;
        const std::uint8_t byte = std::uint8_t(bytes[at++]);
        if (i == 8) return std::int64_t((value << 8) | byte);
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80)) return std::int64_t(value);
    }
    return std::nullopt;
}

/// The whole payload of a cell, following its overflow pages; nothing when the chain is damaged.
std::optional<std::string> Payload(const Pages& pages, std::string_view page, std::size_t at, std::int64_t size) {
    const std::int64_t usable = std::int64_t(pages.Usable());
    if (size < 0 || size > std::int64_t(64) << 20) return std::nullopt;
    const std::int64_t most = usable - 35;
    std::int64_t local = size;
    if (size > most) {
        const std::int64_t least = (usable - 12) * 32 / 255 - 23;
        local = least + (size - least) % (usable - 4);
        if (local > most) local = least;
    }
    if (at + std::size_t(local) > page.size()) return std::nullopt;
    std::string payload(page.substr(at, std::size_t(local)));
    if (local == size) return payload;
    if (at + std::size_t(local) + 4 > page.size()) return std::nullopt;
    std::uint32_t next = BigEndian(page, at + std::size_t(local), 4);
    std::set<std::uint32_t> seen;
    while (std::int64_t(payload.size()) < size) {
        const std::string_view overflow = pages.Page(next);
        if (overflow.size() < 4 || !seen.insert(next).second) return std::nullopt;
        const std::size_t take = std::min<std::size_t>(overflow.size() - 4, std::size_t(size) - payload.size());
        payload.append(overflow.substr(4, take));
        next = BigEndian(overflow, 0, 4);
    }
    return payload;
}

/// The columns of a record, each a text or nothing (null); nothing for a record that is not all texts and nulls.
std::optional<std::vector<std::optional<std::string>>> Columns(std::string_view record) {
    std::size_t at = 0;
    const auto headerSize = Varint(record, at);
    if (!headerSize || *headerSize < 1 || std::size_t(*headerSize) > record.size()) return std::nullopt;
    std::vector<std::int64_t> types;
    while (at < std::size_t(*headerSize)) {
        const auto type = Varint(record, at);
        if (!type) return std::nullopt;
        types.push_back(*type);
    }
    std::vector<std::optional<std::string>> columns;
    std::size_t data = std::size_t(*headerSize);
    for (const std::int64_t type : types) {
        if (type == 0) {
            columns.emplace_back();
            continue;
        }
        if (type < 13 || type % 2 == 0) return std::nullopt;
        const std::size_t length = std::size_t((type - 13) / 2);
        if (data + length > record.size()) return std::nullopt;
        columns.emplace_back(std::string(record.substr(data, length)));
        data += length;
    }
    if (data != record.size()) return std::nullopt;
    return columns;
}

/// Whether a value could be one that the save wrote: the empty text for null, or JSON.
bool IsSavedValue(const std::string& value) {
    return value.empty() || nlohmann::json::accept(value);
}

/// The pages that the file's header lists as free, so that rows deleted long ago do not come back.
std::set<std::uint32_t> FreePages(const Pages& pages, std::string_view bytes) {
    std::set<std::uint32_t> free;
    if (bytes.size() < kFileHeaderSize || bytes.substr(0, kFileHeader.size()) != kFileHeader) return free;
    std::uint32_t trunk = BigEndian(bytes, 32, 4);
    while (trunk && free.insert(trunk).second) {
        const std::string_view page = pages.Page(trunk);
        if (page.size() < 8) break;
        const std::uint32_t leaves = BigEndian(page, 4, 4);
        for (std::uint32_t leaf = 0; leaf < leaves && 8 + 4 * std::size_t(leaf) + 4 <= page.size(); ++leaf)
            free.insert(BigEndian(page, 8 + 4 * std::size_t(leaf), 4));
        trunk = BigEndian(page, 0, 4);
    }
    return free;
}

constexpr std::uint8_t kTableInterior = 0x05;
constexpr std::size_t kInteriorHeaderSize = 12;
/// Where the save's two tables begin when the schema on the first page cannot be read: the pages that a new save
/// gives them, each table's unique index right behind it.
constexpr std::uint32_t kUsualRowsRoot = 2;
constexpr std::uint32_t kUsualBareRoot = 4;
constexpr int kDeepestTree = 20;

/// Reads the rows of a table leaf page.
void ReadLeaf(const Pages& pages, std::uint32_t number, std::vector<FoundRow>& rows) {
    const std::string_view page = pages.Page(number);
    const std::size_t header = number == 1 ? kFileHeaderSize : 0;
    if (page.size() < header + kLeafHeaderSize || std::uint8_t(page[header]) != kTableLeaf) return;
    const std::uint32_t cells = BigEndian(page, header + 3, 2);
    for (std::uint32_t cell = 0; cell < cells; ++cell) {
        const std::size_t pointer = header + kLeafHeaderSize + 2 * std::size_t(cell);
        if (pointer + 2 > page.size()) break;
        std::size_t at = BigEndian(page, pointer, 2);
        const auto payloadSize = Varint(page, at);
        const auto rowId = payloadSize ? Varint(page, at) : std::nullopt;
        if (!rowId) continue;
        const auto payload = Payload(pages, page, at, *payloadSize);
        const auto columns = payload ? Columns(*payload) : std::nullopt;
        if (!columns) continue;
        FoundRow row;
        row.id = *rowId;
        // A save row keeps its id in the row id, and null in its first column; a bare key has two texts.
        if (columns->size() == 4 && !(*columns)[0] && (*columns)[1] && (*columns)[2] && (*columns)[3]) {
            row.store = *(*columns)[1];
            row.key = *(*columns)[2];
            row.value = *(*columns)[3];
        } else if (columns->size() == 2 && (*columns)[0] && (*columns)[1]) {
            row.bare = true;
            row.key = *(*columns)[0];
            row.value = *(*columns)[1];
        } else {
            continue;
        }
        if ((!row.bare && row.store.empty()) || row.key.empty() || !IsSavedValue(row.value)) continue;
        rows.push_back(std::move(row));
    }
}

/// Follows a table's tree from a page down to its leaves, as far as each page reads; the pages reached go into
/// `reached`, and `broken` says whether a page on the way was no page of a table.
void WalkTable(const Pages& pages, std::uint32_t number, int depth, std::set<std::uint32_t>& reached,
               std::vector<std::uint32_t>& leaves, bool& broken) {
    const std::string_view page = pages.Page(number);
    const std::size_t header = number == 1 ? kFileHeaderSize : 0;
    if (depth > kDeepestTree || page.size() < header + kLeafHeaderSize || !reached.insert(number).second) {
        broken = true;
        return;
    }
    const std::uint8_t type = std::uint8_t(page[header]);
    if (type == kTableLeaf) {
        leaves.push_back(number);
        return;
    }
    if (type != kTableInterior || page.size() < header + kInteriorHeaderSize) {
        broken = true;
        return;
    }
    const std::uint32_t cells = BigEndian(page, header + 3, 2);
    for (std::uint32_t cell = 0; cell < cells; ++cell) {
        const std::size_t pointer = header + kInteriorHeaderSize + 2 * std::size_t(cell);
        if (pointer + 2 > page.size()) {
            broken = true;
            break;
        }
        const std::size_t at = BigEndian(page, pointer, 2);
        if (at + 4 > page.size()) {
            broken = true;
            continue;
        }
        WalkTable(pages, BigEndian(page, at, 4), depth + 1, reached, leaves, broken);
    }
    WalkTable(pages, BigEndian(page, header + 8, 4), depth + 1, reached, leaves, broken);
}

/// The first pages of the save's two tables, as the schema on the first page names them.
std::pair<std::uint32_t, std::uint32_t> TableRoots(const Pages& pages) {
    std::pair<std::uint32_t, std::uint32_t> roots{kUsualRowsRoot, kUsualBareRoot};
    const std::string_view page = pages.Page(1);
    if (page.size() < kFileHeaderSize + kLeafHeaderSize || std::uint8_t(page[kFileHeaderSize]) != kTableLeaf)
        return roots;
    const std::uint32_t cells = BigEndian(page, kFileHeaderSize + 3, 2);
    for (std::uint32_t cell = 0; cell < cells; ++cell) {
        const std::size_t pointer = kFileHeaderSize + kLeafHeaderSize + 2 * std::size_t(cell);
        if (pointer + 2 > page.size()) break;
        std::size_t at = BigEndian(page, pointer, 2);
        const auto payloadSize = Varint(page, at);
        if (!payloadSize || !Varint(page, at) ||
            at + std::size_t(std::max<std::int64_t>(*payloadSize, 0)) > page.size())
            continue;
        // type, name, table, root page, SQL; the root page is an integer, which the text-only reader cannot take.
        const std::string_view record = page.substr(at, std::size_t(*payloadSize));
        std::size_t field = 0;
        const auto headerSize = Varint(record, field);
        std::vector<std::int64_t> types;
        while (headerSize && field < std::size_t(*headerSize) && field < record.size())
            if (const auto type = Varint(record, field))
                types.push_back(*type);
            else
                break;
        if (!headerSize || types.size() != 5 || types[3] < 1 || types[3] > 4) continue;
        std::size_t data = std::size_t(*headerSize);
        std::string texts[3];
        bool readable = true;
        for (int column = 0; column < 3 && readable; ++column) {
            const std::int64_t type = types[std::size_t(column)];
            const std::size_t length = type >= 13 && type % 2 ? std::size_t((type - 13) / 2) : 0;
            readable = type >= 13 && type % 2 && data + length <= record.size();
            if (readable) texts[column] = std::string(record.substr(data, length));
            data += length;
        }
        const int width = int(types[3] == 4 ? 4 : types[3]);
        if (!readable || texts[0] != "table" || data + std::size_t(width) > record.size()) continue;
        const std::uint32_t root = BigEndian(record, data, width);
        if (texts[1] == "save_rows") roots.first = root;
        if (texts[1] == "bare_prefs") roots.second = root;
    }
    return roots;
}

std::vector<FoundRow> ReadWithPageSize(std::string_view bytes, std::size_t size, std::size_t reserved) {
    std::vector<FoundRow> rows;
    const Pages pages(bytes, size, reserved);
    // The tables' trees first: only what they reach is the save as it stands.
    const auto [rowsRoot, bareRoot] = TableRoots(pages);
    std::set<std::uint32_t> reached;
    std::vector<std::uint32_t> leaves;
    bool broken = false;
    WalkTable(pages, rowsRoot, 0, reached, leaves, broken);
    WalkTable(pages, bareRoot, 0, reached, leaves, broken);
    for (const std::uint32_t leaf : leaves) ReadLeaf(pages, leaf, rows);
    // Where a tree is broken, its leaves below the break are found among the pages that it no longer reaches, and
    // only their rows that the tree did not give already count: pages that the file lists as free hold rows of
    // the past.
    if (!broken) return rows;
    std::set<std::int64_t> known;
    for (const FoundRow& row : rows) known.insert(row.id * 2 + row.bare);
    const std::set<std::uint32_t> free = FreePages(pages, bytes);
    for (std::uint32_t number = 2; number <= pages.Count(); ++number) {
        if (reached.contains(number) || free.contains(number)) continue;
        std::vector<FoundRow> orphans;
        ReadLeaf(pages, number, orphans);
        for (FoundRow& row : orphans)
            if (known.insert(row.id * 2 + row.bare).second) rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

std::vector<FoundRow> ReadRowsFromPages(std::string_view bytes) {
    // The header's page size when it reads as one, and the usual one, which a damaged header leaves as a guess.
    std::vector<std::pair<std::size_t, std::size_t>> layouts;
    if (bytes.size() >= kFileHeaderSize && bytes.substr(0, kFileHeader.size()) == kFileHeader) {
        std::size_t size = BigEndian(bytes, 16, 2);
        if (size == 1) size = 65536;
        const std::size_t reserved = std::uint8_t(bytes[20]);
        if (size >= 512 && size <= 65536 && (size & (size - 1)) == 0 && reserved < size / 2)
            layouts.emplace_back(size, reserved);
    }
    if (layouts.empty() || layouts.front() != std::pair<std::size_t, std::size_t>(kUsualPageSize, 0))
        layouts.emplace_back(kUsualPageSize, 0);
    std::vector<FoundRow> best;
    for (const auto& [size, reserved] : layouts) {
        std::vector<FoundRow> rows = ReadWithPageSize(bytes, size, reserved);
        if (rows.size() > best.size()) best = std::move(rows);
    }
    return best;
}

}  // namespace app::store
