#pragma once

// The shared widgets that forms hold by reference, declared once for the forms' headers; their own headers are
// included where the widgets are used.
namespace app {
class GeneralRewardItem;
class HeadItem;
class IconBGImage;
class NameItem;
class RecyclingScrollView;
class ReplaceImageAndText;
}  // namespace app
