// Dialog 102, the main window, over the Win32 dialog manager and a list view. Its
// behaviour is CBrevarkDlg's; this class only shows and reports.
#pragma once

#include <windows.h>

#include "core/app/brevark_dlg.h"
#include "core/common/main_window.h"

namespace brevark::ui::win32 {

class MainDialog final : public common::MainWindow {
 public:
  // The run message (WM_APP + 100), posted to the window itself with both parameters 0.
  static constexpr UINT kRunCountermeasure = WM_APP + 100;

  explicit MainDialog(HINSTANCE instance);
  MainDialog(const MainDialog&) = delete;
  MainDialog& operator=(const MainDialog&) = delete;

  // The behaviour the window's messages go to; set once, before Run.
  void Attach(app::CBrevarkDlg& behaviour) { behaviour_ = &behaviour; }
  // Runs the dialog modally until it is closed.
  void Run();

  // common::MainWindow
  [[nodiscard]] std::u16string Caption() const override;
  void SetCaption(std::u16string_view caption) override;
  common::MessageAnswer ShowMessage(std::u16string_view text,
                                    std::optional<std::u16string_view> caption,
                                    common::MessageButtons buttons,
                                    common::MessageIcon icon) override;
  void SetStatusText(std::u16string_view text) override;
  void SetupProductList() override;
  void InsertProductRow(int row, std::u16string_view name) override;
  void SetProductRowText(int row, std::u16string_view text) override;
  void FitProductColumns() override;
  void EnableCloseButton(bool enabled) override;
  [[nodiscard]] std::optional<Credentials> AskSignIn(std::u16string_view product,
                                                     std::u16string_view user,
                                                     std::u16string_view password) override;
  void PostRunCountermeasure() override;
  void PumpMessages() override;
  [[nodiscard]] bool WaitForEnd(platform::StartedProcess& process) override;
  void RunAside(const std::function<void()>& work) override;

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  INT_PTR Handle(UINT message, WPARAM w, LPARAM l);
  void PaintMinimised();
  // The title bar's icons at the sizes of a monitor of that DPI.
  void SetIconsFor(UINT dpi);
  [[nodiscard]] HWND List() const { return ::GetDlgItem(window_, 1001); }
  [[nodiscard]] bool CanClose() const;
  // Dispatches messages until the handle is signalled; false when it cannot be waited on.
  bool DispatchUntilSignalled(HANDLE handle);

  HINSTANCE instance_;
  HICON icon_;
  HICON big_icon_ = nullptr;  // loaded for a monitor's DPI, once the window has moved to one
  HICON small_icon_ = nullptr;
  HWND window_ = nullptr;
  app::CBrevarkDlg* behaviour_ = nullptr;
};

}  // namespace brevark::ui::win32
