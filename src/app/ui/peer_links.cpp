#include "app/ui/peer_links.h"

#include "engine/assets/content.h"
#include "engine/assets/templates.h"
#include "engine/host/device.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

namespace app::ui_links {
namespace {

struct SoundListener {
    std::function<void(std::string_view)> listener;
};

struct TextSource {
    std::function<std::optional<std::string>(int id)> source;
};

/// Splits one line of a table; the word list has no quoted commas, but a quoted field is read whole.
std::vector<std::string> SplitCsvLine(std::string_view line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back();
        } else if (c != '\r') {
            cells.back() += c;
        }
    }
    return cells;
}

/// The named columns of a table's rows, in table order; nothing when the table or a column is missing.
std::vector<std::vector<std::string>> ReadTable(std::string_view path, std::initializer_list<std::string_view> names) {
    std::vector<std::vector<std::string>> rows;
    const auto table = engine::Content::LoadText(path);
    if (!table) return rows;
    std::vector<std::size_t> columns;
    std::size_t start = 0;
    while (start < table->size()) {
        std::size_t end = table->find('\n', start);
        if (end == std::string::npos) end = table->size();
        const std::vector<std::string> cells = SplitCsvLine(std::string_view(*table).substr(start, end - start));
        start = end + 1;
        if (columns.empty()) {
            for (const std::string_view name : names) {
                const auto found = std::find(cells.begin(), cells.end(), name);
                if (found == cells.end()) return rows;
                columns.push_back(static_cast<std::size_t>(found - cells.begin()));
            }
            continue;
        }
        if (cells.size() == 1 && cells[0].empty()) continue;
        std::vector<std::string>& row = rows.emplace_back();
        for (const std::size_t column : columns) row.push_back(column < cells.size() ? cells[column] : "");
    }
    return rows;
}

}  // namespace

engine::Ref<engine::Node> InstantiateTemplate(std::string_view path, engine::Ref<engine::Node> parent) {
    const engine::Ref<engine::Node> source = engine::Templates::Load(path);
    if (!source) {
        engine::Log::Error("there is no template \"{}\"", path);
        return nullptr;
    }
    return engine::Instantiate(source, parent);
}

void PlayUISound(std::string_view name) {
    if (const auto& listener = engine::World::Shared<SoundListener>().listener) listener(name);
}

void SetUISoundListener(std::function<void(std::string_view)> listener) {
    engine::World::Shared<SoundListener>().listener = std::move(listener);
}

void ShowText(int id, engine::Ref<engine::Text> text) {
    const auto& source = engine::World::Shared<TextSource>().source;
    if (id == 0 || !text || !source) return;
    if (const std::optional<std::string> found = source(id)) text->text = *found;
}

void SetTextSource(std::function<std::optional<std::string>(int id)> source) {
    engine::World::Shared<TextSource>().source = std::move(source);
}

std::vector<std::string> CensorshipWords() {
    std::vector<std::string> words;
    for (auto& row : ReadTable("Censorship/Sheet1", {"content"})) words.push_back(std::move(row[0]));
    return words;
}

std::vector<FormPathRow> FormPaths() {
    std::vector<FormPathRow> paths;
    for (auto& row : ReadTable("UIFormsConfigInfo/Sheet1", {"id", "files"}))
        paths.push_back({std::move(row[0]), std::move(row[1])});
    return paths;
}

engine::Ref<engine::Node> ScrollViewOf(const engine::Node& content) {
    const engine::Ref<engine::Node> above = content.Parent();
    const engine::Ref<engine::ScrollView> scroll = above ? above->GetComponentInParent<engine::ScrollView>() : nullptr;
    if (!scroll) return nullptr;
    return scroll->viewport ? scroll->viewport->GetNode() : scroll->GetNode();
}

engine::Rect SafeArea() {
    return engine::Screen::SafeArea();
}

}  // namespace app::ui_links
