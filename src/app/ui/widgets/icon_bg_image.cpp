#include "app/ui/widgets/icon_bg_image.h"

namespace app {

ENGINE_COMPONENT(IconBGImage);

}  // namespace app
