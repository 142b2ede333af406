#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/windows1252.h"

namespace crelix::ui {

// Texts cross between core and the windows here. Template names and the cells
// made from file lines are Windows-1252 bytes; every other core text is
// plain ASCII; file paths are the file system's own bytes.

// Windows-1252 is Latin-1 but for the bytes 0x80 to 0x9F, and every one of
// its characters fits one UTF-16 unit: the list's cells cross here by the
// thousand, so only those bytes are looked up.
inline QString FromWindows1252(std::string_view bytes) {
  QString text =
      QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QChar* out = nullptr;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80 || byte > 0x9F) continue;
    if (out == nullptr) out = text.data();
    out[i] = QChar(static_cast<char16_t>(DecodeWindows1252(byte)));
  }
  return text;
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
