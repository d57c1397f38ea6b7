// Brevark: the program's entry point, where the ports are made and handed on.
#include <QApplication>
#include <QDialog>

#include "platform/posix/posix_platform.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  brevark::platform::posix::PosixPlatform platform(
      brevark::platform::posix::Machine::FromEnvironment());
  QDialog window;
  window.setWindowTitle(QStringLiteral("Brevark"));
  window.show();
  return application.exec();
}
