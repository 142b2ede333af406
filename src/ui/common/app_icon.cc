#include "app_icon.h"

namespace crelix::ui {

QIcon AppIcon() { return QIcon(QStringLiteral(":/crelix/crelix.svg")); }

}  // namespace crelix::ui
