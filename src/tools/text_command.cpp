// `zodoz-tool text`: shows a text in every language, and adds or replaces it in the language files.

#include <filesystem>
#include <fstream>

#include <fmt/core.h>

#include "app/core/tables/csv.h"
#include "app/core/tables/table_registry.h"
#include "engine/assets/content.h"
#include "tools/commands.h"

/// Where the content lies in the source tree; the build defines it.
extern const char kContentFolder[];

namespace tools {
namespace {

namespace tables = app::tables;

/// A language file: its tag ("en", "zh-TW") and its path under the content.
struct TextFile {
    std::string tag;
    std::string path;
};

// Builds the list from the registered language tables, so a new table there needs no change here.
// The tag is the file name without folder and extension: zh-TW.csv gives zh-TW.
std::vector<TextFile> TextFiles() {
    std::vector<TextFile> files;
    tables::ForEachTable(tables::LanguageTables{}, [&]<class Row>() {
        const std::string path = Row::kTable.File();
        files.push_back({std::filesystem::path(path).stem().string(), path});
    });
    return files;
}

// Writes the given settings first, then prints the text of the id in each language, so the listing
// follows the changes. Without settings it only reads.
class TextCommand : public Command {
    void Declare(CommandLine& line) override {
        line.Add("id", id, "The text id");
        line.Add("--set", settings, "LANGUAGE=TEXT for each language to write, such as en=Moves or zh-TW=步數");
    }

    void Run() override {
        const std::vector<TextFile> files = TextFiles();
        for (const std::string& setting : settings) {
            // The first equals sign divides the setting, so the text may hold more of them: en=a=b
            // writes "a=b".
            const std::size_t equals = setting.find('=');
            const std::string tag = setting.substr(0, equals);
            const auto file = std::ranges::find(files, tag, &TextFile::tag);
            // An empty text is refused as well as an unknown language. Settings are checked and
            // written one by one, so those before a refused one have already been written.
            if (equals == std::string::npos || equals + 1 == setting.size() || file == files.end())
                throw std::runtime_error(
                    fmt::format("\"{}\" is not LANGUAGE=TEXT with a language of {}", setting, Tags(files)));
            Write(file->path, setting.substr(equals + 1));
        }
        for (const TextFile& file : files) {
            const std::optional<std::string> text = Find(Records(file.path));
            fmt::print("{:6} {}\n", file.tag, text ? *text : "(missing)");
        }
    }

    static std::string Tags(const std::vector<TextFile>& files) {
        std::string tags;
        for (const TextFile& file : files) tags += (tags.empty() ? "" : ", ") + file.tag;
        return tags;
    }

    static std::vector<tables::CsvRecord> Records(const std::string& path) {
        const std::optional<std::string> text = engine::Content::Read(path);
        if (!text) throw std::runtime_error(path + " is missing");
        std::vector<tables::CsvRecord> records = tables::ReadCsv(*text);
        // Past this check there is at least the header record, which Write counts on when it
        // starts at the second.
        if (records.empty() || records[0].cells != std::vector<std::string>{"id", "language", "size"})
            throw std::runtime_error(path + " does not begin with the header id,language,size");
        return records;
    }

    std::optional<std::string> Find(const std::vector<tables::CsvRecord>& records) const {
        // Ids are compared as text, and the first matching row with exactly three cells wins; the
        // header never matches a number.
        for (const tables::CsvRecord& record : records)
            if (record.cells.size() == 3 && record.cells[0] == std::to_string(id)) return record.cells[1];
        return std::nullopt;
    }

    /// Replaces the text of the id, keeping its size, or adds a row before the first of a higher id.
    void Write(const std::string& path, const std::string& text) const {
        std::vector<tables::CsvRecord> records = Records(path);
        // Starts past the header, whose "id" would fail to parse as a number.
        auto at = records.begin() + 1;
        for (; at != records.end(); ++at) {
            int rowId = 0;
            try {
                // A row without cells and one whose first cell is no number both throw here, and
                // both are reported with file and line.
                rowId = std::stoi(at->cells.at(0));
            } catch (const std::exception&) {
                throw std::runtime_error(fmt::format("{}:{}: the row has no id", path, at->line));
            }
            // Counts on rows in ascending order. With ids 1, 3 and 7, id 3 stops at its own row
            // and is replaced, 5 stops at 7 and goes in before it, and 9 runs to the end and is
            // appended.
            if (rowId >= id) break;
        }
        if (at != records.end() && at->cells.at(0) == std::to_string(id))
            at->cells.at(1) = text;
        else
            records.insert(at, tables::CsvRecord{0, {std::to_string(id), text, "0"}});
        // Opening empties the file, so it comes after all the parsing: a malformed row throws
        // while the old content is still there. Binary mode keeps the line ends as a bare \n on
        // every platform.
        std::ofstream out(std::filesystem::path(kContentFolder) / path, std::ios::binary);
        for (const tables::CsvRecord& record : records) {
            for (std::size_t i = 0; i < record.cells.size(); ++i)
                out << (i ? "," : "") << tables::CsvCell(record.cells[i]);
            out << '\n';
        }
        // A failed open shows here too, since a failed stream ignores the writes that follow.
        if (!out) throw std::runtime_error(path + " could not be written");
    }

    int id = 0;
    std::vector<std::string> settings;
};

}  // namespace

TOOL_COMMAND(TextCommand, "text", "Show a text in every language, or write it with --set LANGUAGE=TEXT");

}  // namespace tools
