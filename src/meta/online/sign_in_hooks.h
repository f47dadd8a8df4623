#pragma once

namespace meta::online {

/// Fills the hooks through which the level flow, the home screen, the forms and the analytics reach the sign-in, the
/// account and the backend user record. A hook that is already set (by a test) stays.
void WireSignInHooks();

}  // namespace meta::online
