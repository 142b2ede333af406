#pragma once

#include <QValidator>

namespace crelix::ui {

// A template name box takes only what a DNA file line can hold: a comma
// would split the name, a line break would end the line, and a character
// without a Windows-1252 byte would be changed by saving.
class TemplateNameValidator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& pos) const override;
};

}  // namespace crelix::ui
