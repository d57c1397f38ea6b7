#include "core/common/messages.h"

namespace brevark::common {

void ShowMessage(MainWindow& window, std::u16string_view text) {
  window.ShowMessage(text, kCaption, MessageButtons::kOk, MessageIcon::kNone);
}

bool AskYesNo(MainWindow& window, std::u16string_view text) {
  return window.ShowMessage(text, kCaption, MessageButtons::kYesNo, MessageIcon::kWarning) ==
         MessageAnswer::kYes;
}

void ShowApplicationWarning(MainWindow& window, std::u16string_view text) {
  window.ShowMessage(text, std::nullopt, MessageButtons::kOk, MessageIcon::kWarning);
}

}  // namespace brevark::common
