#pragma once

#include <string>
#include <vector>

#include "app/core/tables/table_name.h"

namespace app::tables {

namespace Level {

/// One row per level.
struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"Level", "Sheet1"};
    int id = 0;
    /// 1 normal, 2 hard, 3 super hard, 4 a coin level.
    int Type = 0;
    /// The class that the difficulty strategies test: 1 normal, 2 hard, 3 super hard.
    int Difficulties = 0;
    /// Moves added when the level is entered, on top of those that its record keeps.
    int reduceStep = 0;
    void Fields(auto& field) {
        field("id", id);
        field("Type", Type);
        field("Difficulties", Difficulties);
        field("reduceStep", reduceStep);
    }
};

struct Control : ExcelRow {
    static constexpr TableName kTable{"Level", "Control"};
    int id = 0;
    int reduceStep = 0;
    int Difficulties = 0;
    void Fields(auto& field) {
        field("id", id);
        field("reduceStep", reduceStep);
        field("Difficulties", Difficulties);
    }
};

}  // namespace Level

namespace LevelUpdate {

struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"LevelUpdate", "Sheet1"};
    int id = 0;
    int Type = 0;
    void Fields(auto& field) {
        field("id", id);
        field("Type", Type);
    }
};

}  // namespace LevelUpdate

namespace Guide {

/// A step of the tutorial guide, walked in table order; its form is "Guide" followed by the id.
struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"Guide", "Sheet1"};
    int id = 0;
    std::string Desc;
    /// 1: the form's guide check reports the step as pending.
    int trigger = 0;
    /// The highest level from which the step is due; -1 for any level.
    int level = 0;
    std::string WindowName;
    /// A gift granted when the step starts; 0 for none.
    int Gift = 0;
    /// A boolean save key set when the step starts; empty for none.
    std::string Unlock;
    bool Action = false;
    /// True: due whenever the highest level equals `level`; false: at `level` or later, once.
    bool FixedLevel = false;
    void Fields(auto& field) {
        field("id", id);
        field("Desc", Desc);
        field("trigger", trigger);
        field("level", level);
        field("WindowName", WindowName);
        field("Gift", Gift);
        field("Unlock", Unlock);
        field("Action", Action);
        field("FixedLevel", FixedLevel);
    }
};

}  // namespace Guide

/// The layout that the three variants of home decoration scenes share.
struct MainBgRow : ExcelRow {
    /// The scene's template is "UIPrefabs/UIMain/Main/" followed by this name.
    std::string Scene;
    /// [from, to): the scene is current while from <= highest level < to.
    std::vector<int> Level;
    /// The levels at which the scene's build steps play.
    std::vector<int> PlayAnimation;
    /// The prefix of the scene's animation states, and the target point of flights into it.
    std::string animation;
    /// The gift of the finished scene.
    int Gift = 0;
    std::string Background;
    void Fields(auto& field) {
        field("Scene", Scene);
        field("Level", Level);
        field("PlayAnimation", PlayAnimation);
        field("animation", animation);
        field("Gift", Gift);
        field("Background", Background);
    }
};

namespace MainBg {
struct Sheet1 : MainBgRow {
    static constexpr TableName kTable{"MainBg", "Sheet1"};
};
}  // namespace MainBg

namespace MainBg2 {
struct Sheet1 : MainBgRow {
    static constexpr TableName kTable{"MainBg2", "Sheet1"};
};
}  // namespace MainBg2

namespace MainBg3 {
struct Sheet1 : MainBgRow {
    static constexpr TableName kTable{"MainBg3", "Sheet1"};
};
}  // namespace MainBg3

namespace UIFormsConfigInfo {

/// Where each form's template lies: "UI/Forms/" followed by the form's class name.
struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"UIFormsConfigInfo", "Sheet1"};
    /// The form's class name.
    std::string id;
    std::string files;
    std::string Describe;
    void Fields(auto& field) {
        field("id", id);
        field("files", files);
        field("Describe", Describe);
    }
};

}  // namespace UIFormsConfigInfo

namespace Gray {

struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"Gray", "Sheet1"};
    std::string id;
    std::string files;
    std::string grayFiles;
    std::string Describe;
    void Fields(auto& field) {
        field("id", id);
        field("files", files);
        field("grayFiles", grayFiles);
        field("Describe", Describe);
    }
};

}  // namespace Gray

namespace Censorship {

/// One word or phrase that the name filter refuses.
struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"Censorship", "Sheet1"};
    int id = 0;
    std::string content;
    void Fields(auto& field) {
        field("id", id);
        field("content", content);
    }
};

}  // namespace Censorship

namespace RateUs {

struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"RateUs", "Sheet1"};
    int id = 0;
    /// The levels after which the rating form may be offered, separated by ";".
    std::string OpenLevels;
    void Fields(auto& field) {
        field("id", id);
        field("OpenLevels", OpenLevels);
    }
};

}  // namespace RateUs

/// A text of one language. The texts lie in content/texts/<language tag>.csv and are loaded only by the language
/// manager, one language at a time.
struct LanguageRow : ExcelRow {
    int id = 0;
    /// The text; the two characters backslash and n stand for a line break.
    std::string language;
    /// The font size; 0 keeps the size of the text element.
    int size = 0;
    void Fields(auto& field) {
        field("id", id);
        field("language", language);
        field("size", size);
    }
};

// clang-format off
namespace LanguageCN { struct Sheet1 : LanguageRow { static constexpr TableName kTable{"LanguageCN", "Sheet1", "texts/zh-CN.csv"}; }; }
namespace LanguageEN { struct Sheet1 : LanguageRow { static constexpr TableName kTable{"LanguageEN", "Sheet1", "texts/en.csv"}; }; }
namespace LanguageTC { struct Sheet1 : LanguageRow { static constexpr TableName kTable{"LanguageTC", "Sheet1", "texts/zh-TW.csv"}; }; }
namespace LanguageJP { struct Sheet1 : LanguageRow { static constexpr TableName kTable{"LanguageJP", "Sheet1", "texts/ja.csv"}; }; }
namespace LanguageKR { struct Sheet1 : LanguageRow { static constexpr TableName kTable{"LanguageKR", "Sheet1", "texts/ko.csv"}; }; }
namespace LanguageFR { struct Sheet1 : LanguageRow { static constexpr TableName kTable{"LanguageFR", "Sheet1", "texts/fr.csv"}; }; }
namespace LanguageDE { struct Sheet1 : LanguageRow { static constexpr TableName kTable{"LanguageDE", "Sheet1", "texts/de.csv"}; }; }
namespace LanguageIT { struct Sheet1 : LanguageRow { static constexpr TableName kTable{"LanguageIT", "Sheet1", "texts/it.csv"}; }; }
namespace LanguageES { struct Sheet1 : LanguageRow { static constexpr TableName kTable{"LanguageES", "Sheet1", "texts/es.csv"}; }; }
namespace LanguagePT { struct Sheet1 : LanguageRow { static constexpr TableName kTable{"LanguagePT", "Sheet1", "texts/pt.csv"}; }; }
namespace LanguageRU { struct Sheet1 : LanguageRow { static constexpr TableName kTable{"LanguageRU", "Sheet1", "texts/ru.csv"}; }; }
// clang-format on

}  // namespace app::tables
