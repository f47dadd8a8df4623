#pragma once

#include <functional>

#include "app/core/json_record.h"

namespace meta::online {

/// Writes the members into the "userData" of the backend user record through the server service, each also kept in
/// the save store when `keepLocally`; `done` hears false at once when the game has no server service.
void SaveWrappedUserData(const app::json::Json& members, bool keepLocally, std::function<void(bool)> done);

}  // namespace meta::online
