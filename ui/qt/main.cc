// Brevark: the program's start. The ports are made here and handed on; the main window
// runs modally and the program ends when it is closed.
#include <QApplication>
#include <QFileInfo>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "build_version.h"
#include "core/app/brevark_app.h"
#include "core/app/brevark_dlg.h"
#include "core/app/dialog_steps.h"
#include "platform/posix/posix_platform.h"
#include "tools/common/standard_options.h"
#include "ui/qt/japanese_translation.h"
#include "ui/qt/main_dialog.h"

namespace {

constexpr std::string_view kUsage =
    "usage: brevark\n"
    "       brevark --help | --version\n"
    "The window: finds the Corvel products on this PC, says which the November 2022 Windows\n"
    "update affects, and treats them once the user agrees. brevark-run does the same without\n"
    "a window. On Linux BREVARK_MACHINE names the machine directory.\n";

// Qt ends a program that finds no display with an abort; say it as a program should.
bool HasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brevark;
  if (const auto answered = tools::AnswerHelpOrVersion(argc, argv, "brevark", kUsage))
    return *answered;
  if (argc != 1) {
    std::cerr << kUsage;
    return 2;
  }
  if (!HasDisplay()) {
    std::cerr << "brevark: no display to show the window on (DISPLAY is not set); "
                 "brevark-run treats the PC without one\n";
    return 2;
  }
  QApplication application(argc, argv);
  // The title of message boxes without a caption of their own: the program file's name.
  QApplication::setApplicationName(QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName());
  ui::InstallJapaneseTranslation(application);

  platform::posix::PosixPlatform platform(
      platform::posix::Machine::FromEnvironment(),
      {kBuildVersionMajor, kBuildVersionMinor, kBuildVersionBuild, kBuildVersionRevision});
  platform::Ports ports = platform.ports();
  app::CBrevarkApp brevark(ports);
  app::BrevarkSteps steps;

  ui::MainDialog window;
  app::CBrevarkDlg dialog(brevark, window, steps);
  window.Attach(dialog);
  dialog.OnInitDialog();
  window.exec();
  return 0;
}
