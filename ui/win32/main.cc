// Brevark on Windows: the program's start. The ports are made here and handed on; the main
// window runs modally and the program ends when it is closed.
#include <windows.h>

#include <commctrl.h>

#include "core/app/brevark_app.h"
#include "core/app/brevark_dlg.h"
#include "core/app/dialog_steps.h"
#include "platform/win32/win32_platform.h"
#include "ui/win32/main_dialog.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using namespace brevark;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);

  platform::win32::Win32Platform platform;
  platform::Ports ports = platform.ports();
  app::CBrevarkApp brevark(ports);
  app::BrevarkSteps steps;

  ui::win32::MainDialog window(instance);
  app::CBrevarkDlg dialog(brevark, window, steps);
  window.Attach(dialog);
  window.Run();
  return 0;
}
