/*
 * Builds the font from an ordered family list, with a sans-serif hint for when neither family is
 * installed.
 */
#include "ui/qt/dialog_font.h"

#include <QStringList>

namespace brevark::ui {

QFont DialogFont(int points) {
  QFont font(QStringLiteral("IPAPGothic"), points);
  font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace brevark::ui
