#pragma once

namespace app {

/// Points the trusted clock's hooks at the native device-time plug-in, through the bridge. The program calls it once
/// per world, after the plug-ins are in place and before the boot.
void ConnectDeviceTimePlugin();

}  // namespace app
