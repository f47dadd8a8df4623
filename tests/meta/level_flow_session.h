/*
 * Brings up the clock and four level flow services by name through the service catalogue, then
 * gives tests direct access to them. Construction runs the start sequence, so a test body begins
 * with initialised services, and a restart runs the same sequence again. The accessors look their
 * object up on each call instead of keeping a pointer, and dereference it unchecked, so they need
 * that sequence to have run.
 */
#pragma once

#include <string>

#include "app/app_session.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/game_data.h"
#include "app/core/time_mgr.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/life_services.h"
#include "meta/levelflow/level_strategy_services.h"
#include "meta/levelflow/strategy_info_services.h"

/// A player's game with the level flow's services made and started as the boot does, on the shipped tables.
class LevelFlowSession : public AppSession {
protected:
    LevelFlowSession() { StartGame(); }

    /// The clock and the services, in the boot's order.
    static void StartGame() {
        app::TimeMgr::GetInstance()->Init();
        Play(engine::Time::kStep);
        // All four exist before the first step runs, so a step can look up any of the others.
        for (const char* name : {"AllLevelData", "LifeServices", "LevelStrategyServices", "StrategyInfoServices"})
            app::ServiceCatalogue::Create(name);
        // The steps do not follow the creation order: LifeServices is made second but initialised
        // last.
        for (const char* step : {"AllLevelData.Init", "StrategyInfoServices.Clear", "LevelStrategyServices.Init",
                                 "LifeServices.Init"})
            app::ServiceCatalogue::Run(step);
    }

    /// A new process on the same data folder.
    void RestartGame() {
        Restart();
        StartGame();
    }

    /// Levels below `level` won, `level` the highest.
    static void ReachLevel(int level) {
        // ReachLevel(3) records 1 and 2 as passed with three stars and 3 as unlocked;
        // ReachLevel(1) records only level 1, unlocked.
        meta::levelflow::LevelMap records;
        for (int won = 1; won < level; ++won)
            records[won] = {.Star = 3, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass,
                            .RemainingSteps = 0};
        records[level] = {.Type = meta::levelflow::LevelBtnType::Unlock};
        Levels().SetLevel(0, records);
    }

    static meta::levelflow::AllLevelData& Levels() { return *app::GetService<meta::levelflow::AllLevelData>(); }
    static meta::levelflow::LifeServices& LifeClock() { return *app::GetService<meta::levelflow::LifeServices>(); }
    static meta::levelflow::LevelStrategyServices& Strategies() {
        return *app::GetService<meta::levelflow::LevelStrategyServices>();
    }
    static meta::levelflow::StrategyInfoServices& ServerStrategies() {
        return *app::GetService<meta::levelflow::StrategyInfoServices>();
    }
    static app::GameData& Inventory() { return *app::GameData::GetInstance(); }
    static app::DateTime Now() { return app::TimeMgr::GetInstance()->GetDateTime(); }
    // Reads the stored string through DataMgr, not the service's own records, so a test sees what
    // was really saved.
    static std::string SavedProgress() {
        return app::DataMgr::GetObjectData<std::string>(meta::levelflow::AllLevelData::kSaveKey);
    }
};
