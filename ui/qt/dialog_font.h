// The dialogs' font: a Japanese UI font, as the dialog templates name one.
#pragma once

#include <QFont>

namespace brevark::ui {

// IPA P Gothic has the metrics of the templates' MS UI Gothic, so the dialog units come out
// as on Windows; Noto Sans CJK JP stands in where it is missing.
[[nodiscard]] QFont DialogFont(int points);

}  // namespace brevark::ui
