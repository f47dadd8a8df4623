#pragma once

#include "server/database.h"

namespace server {

/// Makes the tables that are missing. Every record of the backend lives in them.
void CreateSchema(Database& db);

}  // namespace server
