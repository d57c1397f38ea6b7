// Qt's own Japanese translation, so the standard buttons read as on a Japanese PC.
#pragma once

#include <QApplication>

namespace brevark::ui {

// False when the translation is not installed; the buttons then stay in English.
bool InstallJapaneseTranslation(QApplication& application);

}  // namespace brevark::ui
