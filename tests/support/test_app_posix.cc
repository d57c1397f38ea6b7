/*
 * Builds a Linux machine directory and starts the platform on it. PrepareMachine writes the facts
 * and links in the one ODBC folder of the process; StartPlatform comes after it.
 * RegisterOdbcDrivers writes to that shared folder, so its list holds for every machine linked to
 * it.
 */
#include "tests/support/test_app.h"
#include "text/codepage.h"

namespace brevark::testing {
namespace {

const std::filesystem::path& SharedOdbcFolder() {
  static const TempDir folder;
  // A static is initialised once, so later calls do not empty a list that RegisterOdbcDrivers has
  // written.
  static const bool written = (WriteFile(folder.path() / "odbcinst.ini", ""), true);
  (void)written;
  return folder.path();
}

}  // namespace

const std::filesystem::path& PrepareMachine(const std::filesystem::path& root,
                                            const std::string& machine_ini) {
  // This comes first because WriteFile also creates root, which the link needs. The link throws if
  // root already has an odbc entry, so a root is prepared once.
  WriteFile(root / "machine.ini", machine_ini);
  std::filesystem::create_directory_symlink(SharedOdbcFolder(), root / "odbc");
  return root;
}

std::unique_ptr<TestPlatform> StartPlatform(const std::filesystem::path& root) {
  return std::make_unique<TestPlatform>(platform::posix::Machine(root),
                                        platform::posix::ProgramVersion{1, 0, 1, 0});
}

void RegisterOdbcDrivers(const std::vector<std::u16string>& names) {
  std::string text;
  for (const std::u16string& name : names) {
    text += "[" + text::ToUtf8(name) +
            "]\nDescription=PostgreSQL through psqlODBC\n"
            "Driver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n\n";
  }
  // The file is replaced as a whole: names from an earlier call are gone, and an empty list leaves
  // an empty file.
  WriteFile(SharedOdbcFolder() / "odbcinst.ini", text);
}

}  // namespace brevark::testing
