#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "files/windows1252.h"

namespace crelix::ui {

// Texts cross between core and the windows here. Template names and the cells
// made from file lines are Windows-1252 bytes; every other core text is
// plain ASCII; file paths are the file system's own bytes.

inline QString FromWindows1252(std::string_view bytes) {
  return QString::fromStdU32String(DecodeWindows1252(bytes));
}

// nullopt when the text holds a character that Windows-1252 cannot store.
inline std::optional<std::string> ToWindows1252(const QString& text) {
  return EncodeWindows1252(text.toStdU32String());
}

inline QString FromAscii(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string PathToBytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

inline QString PathFromBytes(std::string_view bytes) {
  return QFile::decodeName(
      QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace crelix::ui
