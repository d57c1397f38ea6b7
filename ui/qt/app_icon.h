// The program's icon, drawn rather than shipped.
#pragma once

#include <QIcon>

namespace brevark::ui {

[[nodiscard]] QIcon AppIcon();

}  // namespace brevark::ui
