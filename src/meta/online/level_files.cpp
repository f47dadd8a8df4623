#include "meta/online/level_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/core/boot/service_catalogue.h"
#include "app/core/tables/excel_mgr.h"
#include "core/board/level_data.h"
#include "engine/host/log.h"

namespace meta::online {

APP_SERVICE(LevelConfigServices);
APP_SERVICE_OPERATION(LevelConfigServices, TakeLevelUpdateData);

std::string& EliminateLevelLoader::LevelsFolder() {
    static std::string folder;
    return folder;
}

void EliminateLevelLoader::Initialize(const std::string& levelsFolder) {
    LevelsFolder() = levelsFolder;
}

std::string EliminateLevelLoader::Load(const std::string& path) {
    const std::string full = LevelsFolder() + "/" + path;
    std::error_code failed;
    const std::filesystem::file_status status = std::filesystem::status(full, failed);
    if (!std::filesystem::exists(status)) return {};
    std::string text;
    bool read = false;
    // Only a plain file is opened: a pipe in its place would hold the level's start until someone wrote to it.
    if (std::filesystem::is_regular_file(status)) {
        try {
            std::ifstream file(full, std::ios::binary);
            if (file) text.assign(std::istreambuf_iterator<char>(file), {});
            read = file.is_open() && !file.bad();
        } catch (const std::exception&) {
            // A failing read throws out of the stream's buffer.
        }
    }
    if (!read) {
        engine::Log::Error("加载云更关卡失败{}", full);
        return {};
    }
    // A file damaged on the disk would keep its level from ever being played, as the pack that brought it counts as
    // applied: the level that the game ships is played in its place.
    try {
        const std::optional<core::EliminateLevelCoverData> level = core::EliminateLevelCoverData::ToCoverData(text);
        if (!level) throw core::LevelDataError("the text is too short to be a level");
        level->Validate();
    } catch (const core::LevelDataError& error) {
        engine::Log::Error("加载云更关卡失败{}: {}", full, error.what());
        return {};
    }
    engine::Log::Info("加载云更关卡成功{}", full);
    return text;
}

void LevelConfigServices::Init() {
    WireLevelHooks();
    levelSheets.clear();
    for (const auto* row : app::ExcelMgr::GetInstance().GetList<app::tables::Level::Sheet1>()) levelSheets.push_back(*row);
}

int LevelConfigServices::GetLevelCount() const {
    const int rows = static_cast<int>(levelSheets.size());
    return levelUpdateData ? std::max(rows, levelUpdateData->maxLevelCount) : rows;
}

}  // namespace meta::online
