// The advert-continue limits are being written; until then no advert continue is allowed.
#include "meta/levelflow/level_resurrecl_services.h"

namespace meta::levelflow {

void LevelResurreclServices::Init() {}
void LevelResurreclServices::Modify() {}
bool LevelResurreclServices::IsAD() const { return false; }
void LevelResurreclServices::AddAD() {}

}  // namespace meta::levelflow
