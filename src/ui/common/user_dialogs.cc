/*
 * Puts the program's questions to the user through Qt's modal dialogs and turns Qt's answers into
 * plain values. A call blocks until the user is done, then gives a path that is empty on cancel,
 * true only for Yes, or a SaveChoice. Nothing is kept between calls, so they may come in any
 * order. The two file dialogs share one filter, and neither reads or writes the file itself.
 */
#include "ui/common/user_dialogs.h"

#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QUrl>

#include "ui/common/sample_library.h"

namespace crelix::ui {
namespace {

const QString kDnaFilter = QStringLiteral("Textfile (*.txt)");

}  // namespace

// Built as an object rather than through getOpenFileName, because the sidebar can only be changed
// on an instance.
QString StandardDialogs::OpenFileName(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent, QString(), folder, kDnaFilter);
  dialog.setObjectName(QStringLiteral("OpenDnaDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The sample library that comes with the program is one click away.
  const QString samples = SampleLibraryFolder();
  if (!samples.isEmpty()) {
    // setSidebarUrls replaces the whole list, so the present places are read first and the samples
    // added at the end, unless they are already among them.
    QList<QUrl> places = dialog.sidebarUrls();
    const QUrl sample_place = QUrl::fromLocalFile(samples);
    if (!places.contains(sample_place)) places.append(sample_place);
    dialog.setSidebarUrls(places);
  }
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList chosen = dialog.selectedFiles();
  // ExistingFile lets the user pick one file, so the first entry is the whole choice; front() must
  // not be called on an empty list.
  return chosen.isEmpty() ? QString() : chosen.front();
}

QString StandardDialogs::SaveFileName(QWidget* parent, const QString& start) {
  // The main window asks "Save to ...?" itself.
  return QFileDialog::getSaveFileName(parent, QString(), start, kDnaFilter,
                                      nullptr,
                                      QFileDialog::DontConfirmOverwrite);
}

void StandardDialogs::Inform(QWidget* parent, const QString& title,
                             const QString& text) {
  QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

void StandardDialogs::Warn(QWidget* parent, const QString& title,
                           const QString& text) {
  QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

// Yes is the default button, so Enter agrees. Where agreeing by accident would lose data,
// AskSafely is the one to call.
bool StandardDialogs::Ask(QWidget* parent, const QString& title,
                          const QString& text) {
  return QMessageBox::question(parent, title, text,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

bool StandardDialogs::AskSafely(QWidget* parent, const QString& title,
                                const QString& text) {
  // Enter and Escape both keep what is there.
  return QMessageBox::warning(parent, title, text,
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

SaveChoice StandardDialogs::AskToSave(QWidget* parent, const QString& title,
                                      const QString& text) {
  // Escape and the window's close button mean Cancel.
  switch (QMessageBox::question(
      parent, title, text,
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
      QMessageBox::Save)) {
    case QMessageBox::Save:
      return SaveChoice::kSave;
    case QMessageBox::Discard:
      return SaveChoice::kDiscard;
    // Whatever is neither Save nor Discard counts as Cancel, so changes are dropped only on an
    // explicit Discard.
    default:
      return SaveChoice::kCancel;
  }
}

}  // namespace crelix::ui
