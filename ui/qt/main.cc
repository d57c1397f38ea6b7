// Brevark: the program's start. The ports are made here and handed on; the main window
// runs modally and the program ends when it is closed.
#include <QApplication>
#include <QFileInfo>

#include "build_version.h"
#include "core/app/brevark_app.h"
#include "core/app/brevark_dlg.h"
#include "core/app/dialog_steps.h"
#include "platform/posix/posix_platform.h"
#include "ui/qt/japanese_translation.h"
#include "ui/qt/main_dialog.h"

int main(int argc, char** argv) {
  using namespace brevark;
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
