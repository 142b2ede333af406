#pragma once

#include <QIcon>
#include <QString>
#include <QStyle>
#include <vector>

namespace crelix::ui {

// Icons that read an image only when one is first shown, and then only the
// one they need. Qt's own icons read every size of every image as they are
// made, which is most of what a start-up spends on the toolbar and the
// window icon.

struct IconFile {
  QString path;
  int side = 0;  // the image is square, `side` pixels each way
};

// An icon of square images, one file per size.
QIcon LazyFileIcon(std::vector<IconFile> files);

// The style's standard icon `image`: its small picture where that is large
// enough, its whole icon only when a larger one is wanted.
QIcon LazyStandardIcon(QStyle::StandardPixmap image);

}  // namespace crelix::ui
