/*
 * Forwards a batch to the server service's wrapped save, so callers such as the periodic uploader
 * need neither its header nor a null check.
 */
#include "meta/online/wrapped_user_data.h"

#include <utility>

#include "meta/online/server_service.h"

namespace meta::online {

void SaveWrappedUserData(const app::json::Json& members, bool keepLocally, std::function<void(bool)> done) {
    ServerService* server = app::GetService<ServerService>();
    if (!server) {
        if (done) done(false);
        return;
    }
    server->UserSaveData(members, true, keepLocally, std::move(done));
}

}  // namespace meta::online
