// The window tests run in a real QApplication on Qt's offscreen platform, with Qt's own
// Japanese translation as the program loads it.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "ui/qt/japanese_translation.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brevark"));
  brevark::ui::InstallJapaneseTranslation(application);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
