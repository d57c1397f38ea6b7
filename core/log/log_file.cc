#include "core/log/log_file.h"

#include "core/common/folders.h"
#include "core/common/messages.h"
#include "core/common/shell_run.h"
#include "text/codepage.h"
#include "text/format.h"

namespace brevark::log {
std::string LogLineBytes(std::u16string_view text) {
  // Without a NUL, find returns npos and substr keeps the whole text.
  text = text.substr(0, text.find(u'\0'));
  std::u16string line;
  line.reserve(text.size() + 2);
  for (char16_t c : text) {
    // The carriage return is added before every line feed, even where one is already there: A, LF,
    // B becomes A, CR, LF, B, CR, LF with the line end added below.
    if (c == u'\n') line.push_back(u'\r');
    line.push_back(c);
  }
  line += u"\r\n";
  return text::ToCp932(line);
}

std::u16string CommonAppDataFolder(platform::SystemFacts& system) {
  const std::u16string folder = system.CommonAppDataFolder();
  return std::u16string(
      common::WithoutTrailingBackslashes(folder.empty() ? u"C:\\ProgramData" : folder));
}

std::u16string LogFilePath(platform::SystemFacts& system) {
  return text::Format(u"%s\\TARNIK\\Brevark\\Log.txt", {CommonAppDataFolder(system)});
}

bool CLogFile::Prepare(common::MainWindow& window) {
  const std::u16string file = LogFilePath(ports_.system);
  const std::u16string folder(
      common::WithoutTrailingBackslashes(file.substr(0, file.rfind(u'\\'))));

  if (const int result = common::CreateFolderTree(ports_.files, folder); result < 0) {
    common::ShowApplicationWarning(
        window, text::Format(u"ログフォルダーの作成に失敗しました。[%d][%s]", {result, folder}));
    return false;
  }
  std::uint32_t last_error = 0;
  if (const int result = common::GrantEveryoneAccess(ports_.files, folder, &last_error);
      result < 0) {
    common::ShowApplicationWarning(
        window, text::Format(u"ログフォルダーへのアクセス権の付与に失敗しました。[%d][%s]",
                             {result, folder}));
    return false;
  }
  path_ = file;
  return true;
}

void CLogFile::WriteLine(std::u16string_view text) const {
  if (path_.empty()) return;
  (void)ports_.log.AppendExclusive(path_, LogLineBytes(text));
}

void CLogFile::WriteLines(const std::vector<std::u16string>& lines) const {
  // Each line is an append of its own, so a refused one loses that line and not the rest of the
  // section.
  for (const std::u16string& line : lines) WriteLine(line);
}

void CLogFile::OpenFolder(common::MainWindow& window) const {
  const std::size_t last = path_.rfind(u'\\');
  if (last == std::u16string::npos || last == 0) return;
  const std::u16string folder = path_.substr(0, last);
  if (common::ShellRun(ports_.shell, window, u"open", folder, std::nullopt, false) == 0) {
    common::ShowApplicationWarning(
        window, text::Format(u"ログフォルダーのオープンに失敗しました。\n%s", {folder}));
  }
}

}  // namespace brevark::log
