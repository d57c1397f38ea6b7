// Dialog units, as Windows converts them: a quarter of the font's average character width
// across, an eighth of its height down.
#pragma once

#include <QFont>
#include <QRect>

namespace brevark::ui {

struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

[[nodiscard]] DialogBaseUnits BaseUnitsOf(const QFont& font);
[[nodiscard]] QRect DialogRect(const DialogBaseUnits& units, int x, int y, int width, int height);

}  // namespace brevark::ui
