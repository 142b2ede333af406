/*
 * Finds the user guide on disk and shows it, or the list of keys, as the two tabs of one window.
 * The candidate paths are fixed at construction or by SetGuideCandidates, but they are tried anew
 * by each ShowGuide, so a guide that appears later is found. ShowGuide and ShowKeys fill their
 * page first and then both end in Open, which brings the window to the front.
 */
#include "ui/help/help_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/common/screen_fit.h"
#include "ui/common/window_keys.h"

namespace crelix::ui {
namespace {

constexpr char kGuideFileName[] = "guide.md";

}  // namespace

QStringList GuideCandidates() {
  const QDir program(QCoreApplication::applicationDirPath());
  QStringList candidates = {
      program.filePath(QLatin1String(kGuideFileName)),
      program.filePath(QStringLiteral("docs/guide.md")),
      program.filePath(QStringLiteral("../share/doc/crelix/guide.md")),
  };
  // locate() returns an empty string when no data folder holds the file, and an empty path must
  // not enter the list.
  const QString shared =
      QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                             QStringLiteral("doc/crelix/guide.md"));
  if (!shared.isEmpty()) candidates << shared;
#ifdef CRELIX_GUIDE_SOURCE
  candidates << QStringLiteral(CRELIX_GUIDE_SOURCE);
#endif
  return candidates;
}

QString FindGuide(const QStringList& candidates) {
  for (const QString& path : candidates) {
    // isFile() turns down a folder of that name. cleanPath() then folds the dots away:
    // /usr/bin/../share/doc/crelix/guide.md becomes /usr/share/doc/crelix/guide.md.
    if (QFileInfo(path).isFile())
      return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  }
  return {};
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), candidates_(GuideCandidates()) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Crelix Help"));
  AddCloseKeys(this, true);

  // The pages are made without a parent; addTab hands them to the tab widget, and the layout hands
  // that to this window, which deletes them all.
  guide_ = new QTextBrowser;
  guide_->setObjectName(QStringLiteral("GuideText"));
  guide_->setOpenExternalLinks(true);

  keys_ = new QTreeWidget;
  keys_->setObjectName(QStringLiteral("KeysTable"));
  keys_->setRootIsDecorated(false);
  keys_->setHeaderLabels({QStringLiteral("Window"), QStringLiteral("Key"),
                          QStringLiteral("Does")});
  keys_->header()->setStretchLastSection(true);

  pages_ = new QTabWidget;
  pages_->setObjectName(QStringLiteral("HelpPages"));
  pages_->addTab(guide_, QStringLiteral("User Guide"));
  pages_->addTab(keys_, QStringLiteral("Keys"));
  auto* whole = new QVBoxLayout(this);
  whole->addWidget(pages_);

  // Limits the first size to nine tenths of the free screen: with 1024 x 768 free the room is 922
  // x 691, so the window opens at 820 x 691.
  const QSize room = screen()->availableGeometry().size() * 0.9;
  resize(QSize(820, 720).boundedTo(room));
  ScreenFit::Install(this, ScreenFit::Sizing::kResizable);
}

void HelpWindow::SetGuideCandidates(QStringList candidates) {
  candidates_ = std::move(candidates);
}

void HelpWindow::ShowGuide() {
  const QString path = FindGuide(candidates_);
  if (path.isEmpty()) {
    guide_->clear();
    QStringList places;
    for (const QString& candidate : candidates_) {
      places << QStringLiteral("- `%1`").arg(QDir::cleanPath(candidate));
    }
    // Both arguments go into one arg() call, which replaces them in a single pass, so a percent
    // sign in a path is not taken for a placeholder.
    guide_->setMarkdown(
        QStringLiteral("# The user guide is missing\n\n"
                       "Crelix shows its user guide from the file `%1`, which "
                       "comes with the program, but found it in none of these "
                       "places:\n\n%2\n\nReinstalling Crelix puts it back; "
                       "the keys are listed under Help, Keys all the same.\n")
            .arg(QLatin1String(kGuideFileName),
                 places.join(QLatin1Char('\n'))));
  } else {
    // Read afresh each time, its pictures from beside it.
    guide_->setSearchPaths({QFileInfo(path).absolutePath()});
    guide_->setSource(QUrl::fromLocalFile(path),
                      QTextDocument::MarkdownResource);
    // setSource() does not load a document again when its address is unchanged, so without this a
    // changed file, or the notice of a missing guide, would stay on show.
    guide_->reload();
  }
  Open(guide_);
}

void HelpWindow::ShowKeys(const QList<KeyEntry>& keys) {
  keys_->clear();
  for (const KeyEntry& key : keys) {
    // The tree given as parent takes the item and deletes it at the next clear().
    new QTreeWidgetItem(keys_, {key.window, key.keys, key.command});
  }
  keys_->resizeColumnToContents(0);
  keys_->resizeColumnToContents(1);
  Open(keys_);
}

void HelpWindow::Open(QWidget* page) {
  pages_->setCurrentWidget(page);
  show();
  // show() does nothing for a window already open behind others, so it is raised and activated as
  // well.
  raise();
  activateWindow();
}

}  // namespace crelix::ui
