/*
 * Turns down the whole text at the first character that fails, so the edit that brought it is
 * refused; empty text passes.
 */
#include "name_validator.h"

#include "core/files/windows1252.h"

namespace crelix::ui {

QValidator::State TemplateNameValidator::validate(QString& input,
                                                  int& /*pos*/) const {
  // In UTF-32 a surrogate pair is tested as one character.
  for (const char32_t c : input.toStdU32String()) {
    if (c == U',' || c == U'\r' || c == U'\n' ||
        !EncodeWindows1252(c).has_value()) {
      return Invalid;
    }
  }
  return Acceptable;
}

}  // namespace crelix::ui
