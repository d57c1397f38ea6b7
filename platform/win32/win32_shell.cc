#include "platform/win32/win32_shell.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/handle.h"
#include "platform/win32/wide.h"

namespace brevark::platform::win32 {
namespace {

class ShellProcess final : public StartedProcess {
 public:
  explicit ShellProcess(HANDLE process) : process_(process) {}
  // The process handle itself: it is signalled at the end, for MsgWaitForMultipleObjects.
  [[nodiscard]] int exit_notifier() const override {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(process_.get()));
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

}  // namespace

HANDLE ProcessHandleOf(const StartedProcess& process) {
  const int notifier = process.exit_notifier();
  return notifier < 0 ? nullptr : reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(notifier));
}

ShellResult Win32Shell::Execute(std::u16string_view verb, std::u16string_view file,
                                std::u16string_view parameters, std::u16string_view working_folder) {
  const std::wstring verb_text = Wide(verb);
  const std::wstring file_text = Expanded(file);
  const std::wstring parameter_text = Wide(parameters);
  const std::wstring folder_text = Expanded(working_folder);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = verb_text.c_str();
  info.lpFile = file_text.c_str();
  info.lpParameters = parameter_text.empty() ? nullptr : parameter_text.c_str();
  info.lpDirectory = folder_text.empty() ? nullptr : folder_text.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (::ShellExecuteExW(&info) == 0) return {};
  if (info.hProcess == nullptr) return {true, nullptr};  // a folder or document handed on
  return {true, std::make_unique<ShellProcess>(info.hProcess)};
}

}  // namespace brevark::platform::win32
