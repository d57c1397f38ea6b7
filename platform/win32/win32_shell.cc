#include "platform/win32/win32_shell.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/win32/handle.h"
#include "platform/win32/shell_execute.h"
#include "text/wide_nls.h"

namespace brevark::platform::win32 {

using text::Wide;
namespace {

class ShellProcess final : public StartedProcess {
 public:
  explicit ShellProcess(HANDLE process) : process_(process) {}
  // The process handle itself: it is signalled at the end, for MsgWaitForMultipleObjects.
  [[nodiscard]] WaitHandle exit_notifier() const override {
    return WaitHandle::OfHandle(process_.get());
  }
  [[nodiscard]] bool HasEnded() override {
    return ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0;
  }

 private:
  Handle process_;
};

// %NAME% references as the shell's environment substitution expands them.
std::wstring Expanded(std::u16string_view text) {
  const std::wstring raw = Wide(text);
  const DWORD size = ::ExpandEnvironmentStringsW(raw.c_str(), nullptr, 0);
  if (size == 0) return raw;
  std::wstring out(size, L'\0');
  const DWORD written = ::ExpandEnvironmentStringsW(raw.c_str(), out.data(), size);
  if (written == 0 || written > size) return raw;
  out.resize(written - 1);
  return out;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() &&
         ::CompareStringOrdinal(reinterpret_cast<const wchar_t*>(text.data()),
                                static_cast<int>(prefix.size()),
                                reinterpret_cast<const wchar_t*>(prefix.data()),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

std::u16string_view WithoutLeadingBlanks(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  return text;
}

// One command of the interpreter's line ("/c" opens the first) whose first word is "reg",
// or reg.exe named by its folder.
bool IsRegCommand(std::u16string_view command) {
  command = WithoutLeadingBlanks(command);
  if (StartsWithNoCase(command, u"/c ")) command = WithoutLeadingBlanks(command.substr(3));
  const std::u16string_view program = command.substr(0, command.find(u' '));
  if (program.size() == command.size()) return false;
  const std::u16string_view name = program.substr(program.find_last_of(u"\\/") + 1);
  return (name.size() == 3 && StartsWithNoCase(name, u"reg")) ||
         (name.size() == 7 && name.size() < program.size() && StartsWithNoCase(name, u"reg.exe"));
}

#ifdef _WIN64
bool IsCommandInterpreter(std::u16string_view file) {
  const std::size_t slash = file.find_last_of(u"\\/");
  const std::u16string_view name =
      slash == std::u16string_view::npos ? file : file.substr(slash + 1);
  return name.size() == 7 && StartsWithNoCase(name, u"cmd.exe");
}
#endif

}  // namespace

std::u16string ForThe32BitRegistryView(std::u16string_view parameters) {
  std::u16string out;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i <= parameters.size(); ++i) {
    if (i < parameters.size()) {
      if (parameters[i] == u'"') quoted = !quoted;
      if (parameters[i] != u'&' || quoted) continue;
    }
    const std::u16string_view command = parameters.substr(start, i - start);
    const std::size_t kept = command.find_last_not_of(u' ') + 1;  // 0 when all blank
    out += command.substr(0, kept);
    if (IsRegCommand(command)) out += u" /reg:32";
    out += command.substr(kept);
    if (i < parameters.size()) out += u'&';
    start = i + 1;
  }
  return out;
}

HANDLE ProcessHandleOf(const StartedProcess& process) {
  return static_cast<HANDLE>(process.exit_notifier().handle());
}

ShellResult Win32Shell::Execute(std::u16string_view verb, std::u16string_view file,
                                std::u16string_view parameters,
                                std::u16string_view working_folder) {
  const std::wstring verb_text = Wide(verb);
  const std::wstring file_text = Expanded(file);
#ifdef _WIN64
  // A 32-bit program's cmd.exe is the 32-bit one, whose reg.exe writes the 32-bit view that
  // the products read; this process's cmd.exe is 64-bit and must be told.
  const std::wstring parameter_text =
      Wide(IsCommandInterpreter(file) ? ForThe32BitRegistryView(parameters)
                                      : std::u16string(parameters));
#else
  const std::wstring parameter_text = Wide(parameters);
#endif
  const std::wstring folder_text = Expanded(working_folder);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // The request's own flags (the process handle kept, environment references expanded by
  // the shell), and two more: no error box of the shell's, which an unattended run would
  // wait on for ever, and the request finished before a console tool that made it ends.
  info.fMask =
      SEE_MASK_NOCLOSEPROCESS | SEE_MASK_DOENVSUBST | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = verb_text.c_str();
  info.lpFile = file_text.c_str();
  info.lpParameters = parameter_text.empty() ? nullptr : parameter_text.c_str();
  info.lpDirectory = folder_text.empty() ? nullptr : folder_text.c_str();
  info.nShow = SW_SHOWDEFAULT;
  // Refused (a No at the elevation prompt: ERROR_CANCELLED) or not startable: not started.
  if (ShellExecuteFile(&info) == 0) return {};
  if (info.hProcess == nullptr) return {true, nullptr};  // a folder or document handed on
  return {true, std::make_unique<ShellProcess>(info.hProcess)};
}

}  // namespace brevark::platform::win32
