// The message boxes of the program, as its conventions have them.
#pragma once

#include <string_view>

#include "core/common/main_window.h"

namespace brevark::common {

inline constexpr std::u16string_view kCaption = u"Brevark";

// Said when another Brevark run (the window, brevark-run or brevark-undo) is working on the
// PC; this one then changes nothing.
inline constexpr std::u16string_view kAnotherRunIsWorking =
    u"別の Brevark が実行中です。\n終了してから、もう一度実行してください。";

// Caption "Brevark", an OK button, no icon.
void ShowMessage(MainWindow& window, std::u16string_view text);
// The one question: caption "Brevark", Yes and No, the warning icon. True for Yes.
[[nodiscard]] bool AskYesNo(MainWindow& window, std::u16string_view text);
// The application's own title as caption, an OK button and the warning icon.
void ShowApplicationWarning(MainWindow& window, std::u16string_view text);

}  // namespace brevark::common
