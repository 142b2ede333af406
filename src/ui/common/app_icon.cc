#include "app_icon.h"

#include "ui/common/lazy_icon.h"

namespace crelix::ui {

QIcon AppIcon() {
  // The SVG's renderings, one per size: plain PNGs need no image plugin, and
  // each is read only when a window first shows it.
  std::vector<IconFile> files;
  for (int side : {16, 24, 32, 48, 64, 128, 256}) {
    files.push_back(
        {QStringLiteral(":/crelix/icons/crelix-%1.png").arg(side), side});
  }
  return LazyFileIcon(std::move(files));
}

}  // namespace crelix::ui
