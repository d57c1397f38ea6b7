/*
 * Loads the ja_JP qtbase catalogue from Qt's own translations directory and installs it on the
 * application, which owns the translator as its parent.
 */
#include "ui/qt/japanese_translation.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace brevark::ui {

bool InstallJapaneseTranslation(QApplication& application) {
  auto* translator = new QTranslator(&application);
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Otherwise the unloaded translator would stay until the application, its parent, is
    // destroyed.
    delete translator;
    return false;
  }
  return QApplication::installTranslator(translator);
}

}  // namespace brevark::ui
