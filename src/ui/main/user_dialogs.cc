/*
 * Puts up the stock Qt dialogs for choosing a text file and for informing, warning or asking the
 * user. The calls are modal and return when the dialog closes, so the answer is simply the return
 * value. A cancelled file dialog gives an empty QString.
 */
#include "ui/main/user_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace crelix::ui {
namespace {

const QString kDnaFilter = QStringLiteral("Textfile (*.txt)");

}  // namespace

QString StandardDialogs::OpenFileName(QWidget* parent, const QString& folder) {
  return QFileDialog::getOpenFileName(parent, QString(), folder, kDnaFilter);
}

QString StandardDialogs::SaveFileName(QWidget* parent, const QString& folder) {
  // The main window asks "Save to ...?" itself.
  return QFileDialog::getSaveFileName(parent, QString(), folder, kDnaFilter,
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

// Yes is the default button, so Enter agrees. Closing the box with Escape counts as No and gives
// false.
bool StandardDialogs::Ask(QWidget* parent, const QString& title,
                          const QString& text) {
  return QMessageBox::question(parent, title, text,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

}  // namespace crelix::ui
