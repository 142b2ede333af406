#include "app_icon.h"

namespace crelix::ui {

QIcon AppIcon() {
  // The SVG's renderings, one per size: plain PNGs need no image plugin at
  // start-up.
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/crelix/icons/crelix-%1.png").arg(size),
                 QSize(size, size));
  }
  return icon;
}

}  // namespace crelix::ui
