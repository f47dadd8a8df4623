#include "meta/levelflow/life_services.h"

#include <cstdint>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/host_hooks.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/table_values.h"
#include "app/core/time_mgr.h"
#include "engine/host/log.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::levelflow {

APP_SERVICE(LifeServices);

namespace {

app::DateTime LifeNow() {
    return app::TimeMgr::GetInstance()->GetDateTime();
}

app::GameData& LifeInventory() {
    return *app::GameData::GetInstance();
}

}  // namespace

void LifeServices::Init() {
    subscriptions.Clear();
    subscriptions.Add(kPassCheckMessage, app::Listen(this, &LifeServices::PassCheckUpdate));
    app::LevelFlow().maxLife = [this] { return m_MaxLife; };
    SetMaxLife();
    _LifeData = ReadLife();
    subscriptions.Add(app::GameData::kLifeMessage, app::Listen(this, &LifeServices::OnLifeChanged));
    subscriptions.Add(app::GameData::kLifeUnlimitedMessage, app::Listen(this, &LifeServices::UnlimitedLife));
    Life();
    UnlimitedLife();
}

void LifeServices::PassCheckUpdate(const app::Payload&) {
    SetMaxLife();
}

void LifeServices::SetMaxLife() {
    if (Neighbours().IsVip()) {
        m_MaxLife = kVipMaxLife;
        return;
    }
    m_MaxLife = kMaxLife;
    // Adding nothing caps the stock at the maximum just set.
    if (ReadLife().num > kMaxLife) LifeInventory().AddData(app::GameDataEnum::LIFE, 0, kChangeReason, true);
}

void LifeServices::OnLifeChanged(const app::Payload& change) {
    _LifeData = ReadLife();
    const int* taken = std::any_cast<int>(&change);
    // A life taken from a full stock starts the refill clock; one taken from a partial stock leaves it running.
    if (taken && *taken < 0 && m_MaxLife == _LifeData.num + 1) {
        _LifeData.tiem = LifeNow();
        app::DataMgr::SaveObjectData(app::GameData::kLifeKey, _LifeData);
    }
    Life();
}

void LifeServices::Life() {
    _LifeData = ReadLife();
    if (_LifeData.num >= m_MaxLife) return;
    const std::int64_t recover = RecoverSeconds();
    if (recover <= 0) return;
    const std::int64_t perLife = recover * app::TimeSpan::kTicksPerSecond;
    const app::DateTime now = LifeNow();
    // The refill clock only ever starts now or moves up to now; one ahead of the trusted clock came from a damaged or
    // edited save, and would hold the lives back until then, however far off. It starts again from now.
    if (_LifeData.tiem > now) {
        engine::Log::Warning("lives: the refill clock stood at {}, ahead of now; it starts again",
                             _LifeData.tiem.ToIso());
        _LifeData.tiem = now;
        app::DataMgr::SaveObjectData(app::GameData::kLifeKey, _LifeData);
    }
    const std::int64_t elapsed = now > _LifeData.tiem ? (now - _LifeData.tiem).ticks : 0;
    const std::int64_t earned = elapsed / perLife;
    const std::int64_t missing = m_MaxLife - _LifeData.num;

    const auto advance = [this](std::int64_t lives, std::int64_t perLife) {
        _LifeData.tiem = _LifeData.tiem + app::TimeSpan{lives * perLife};
        app::DataMgr::SaveObjectData(app::GameData::kLifeKey, _LifeData);
    };
    if (earned >= missing) {
        advance(earned, perLife);
        LifeInventory().AddData(app::GameDataEnum::LIFE, static_cast<int>(missing), kChangeReason, true);
        return;
    }
    if (earned >= 1) {
        advance(earned, perLife);
        LifeInventory().AddData(app::GameDataEnum::LIFE, static_cast<int>(earned), kChangeReason, true);
    }
    const double delay = double((earned + 1) * perLife - elapsed) / double(app::TimeSpan::kTicksPerSecond);
    app::TimeMgr& clock = *app::TimeMgr::GetInstance();
    // Adding lives announced them, and that handler's own step armed the timer already.
    if (clock.GetTimer(_tagCount)) return;
    _tagCount = clock.SetTimeout(static_cast<float>(delay), [this] { Life(); });
}

void LifeServices::UnlimitedLife() {
    app::TimeMgr& clock = *app::TimeMgr::GetInstance();
    clock.ClearTimer(_UnlimitedTagCount);
    const app::DateTime end = ReadLife().UnlimitedTime;
    const app::DateTime now = LifeNow();
    if (now >= end) return;
    const double remaining = (end - now).TotalSeconds();
    if (remaining <= 0) return;
    _UnlimitedTagCount = clock.SetTimeout(
        static_cast<float>(remaining), [] { app::MessageCenter::SendMessage(app::GameData::kLifeUnlimitedMessage); });
}

app::LifeData LifeServices::ReadLife() {
    return LifeInventory().GetData<app::LifeData>(app::GameDataEnum::LIFE);
}

int LifeServices::RecoverSeconds() {
    const auto* row = app::ExcelMgr::GetInstance().Require<app::tables::Common::Sheet1>("RecoverLife");
    if (!row) return 0;
    // With no time per life, lives do not refill rather than all at once, and the table's fault is named.
    return app::tables::PositiveValue(app::tables::Common::Sheet1::kTable, "RecoverLife", "Consume", row->Consume,
                                      "lives do not refill by themselves")
        .value_or(0);
}

}  // namespace meta::levelflow
