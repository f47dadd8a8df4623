#pragma once

#include "app/core/service_mgr.h"

namespace app {

enum class ABCDTagEnum { None, A, B, C, D, End };

/// Gives every player a test group, A to D, drawn once and kept for good, and reports it as a user property.
class ABCDTagServices : public Service {
public:
    static constexpr const char* kSaveKey = "Data_ABCD_Tag";

    void Init() override;
    ABCDTagEnum GetTagEnum() const { return DataABCDTag; }
    /// Does not save.
    void SetTagEnum(int index) { DataABCDTag = static_cast<ABCDTagEnum>(index); }

    ABCDTagEnum DataABCDTag = ABCDTagEnum::None;
};

}  // namespace app
