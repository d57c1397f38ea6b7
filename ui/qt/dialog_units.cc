/*
 * Measures a font and scales template coordinates by the result, giving whole pixels.
 */
#include "ui/qt/dialog_units.h"

#include <QFontMetrics>

namespace brevark::ui {
namespace {

// Rounds to the nearest for non-negative values: 7 units at a base of 6 give (42 + 2) / 4 = 11,
// not 10.
int MulDiv(int value, int numerator, int denominator) {
  return static_cast<int>((static_cast<long long>(value) * numerator + denominator / 2) /
                          denominator);
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabet = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // alphabet / 26 is twice the average width, and adding 1 before halving rounds it: 338 gives 13,
  // then 7.
  return {(alphabet / 26 + 1) / 2, metrics.ascent() + metrics.descent()};
}

QRect DialogRect(const DialogBaseUnits& units, int x, int y, int width, int height) {
  return {MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(width, units.x, 4),
          MulDiv(height, units.y, 8)};
}

}  // namespace brevark::ui
