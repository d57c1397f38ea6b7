/*
 * Builds the main window from fixed template coordinates, passes its events to the attached
 * behaviour and carries out what that behaviour asks of the window. A run starts from a posted
 * event, so it begins on a later turn of the event loop, and it then works inside event(). While
 * it works, PumpMessages, WaitForEnd and RunAside keep events flowing on the same thread. The
 * enabled state of the close button is the one flag that decides whether the window may close, and
 * each way of closing checks it.
 */
#include "ui/qt/main_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QTreeWidget>
#include <thread>

#include "ui/qt/app_icon.h"
#include "ui/qt/dialog_font.h"
#include "ui/qt/user_input_dialog.h"

namespace brevark::ui {
namespace {

// What the window tells the user, for support engineers and end-to-end tests; off unless
// QT_LOGGING_RULES="brevark.window.info=true".
Q_LOGGING_CATEGORY(kWindowTrace, "brevark.window", QtWarningMsg)

QString ToQString(std::u16string_view text) {
  // QChar and char16_t are both 16-bit units, so the text is taken as it is; QString makes its own
  // copy and the view need not outlive the call.
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The units are measured on the same font the window is given below; changing one without the
// other would put the controls out of step with their text.
MainDialog::MainDialog(QWidget* parent) : QDialog(parent), units_(BaseUnitsOf(DialogFont(9))) {
  setFont(DialogFont(9));
  setWindowTitle(QStringLiteral("Brevark"));
  setWindowIcon(AppIcon());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(DialogRect(units_, 0, 0, 367, 185).size());

  // Made in the template's order, which is also the tab order.
  close_ = new QPushButton(QStringLiteral("閉じる"), this);
  close_->setObjectName(QStringLiteral("2"));
  close_->setGeometry(DialogRect(units_, 310, 163, 50, 14));
  // reject is virtual, so the click reaches this class's own reject and its check of the button.
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);

  auto* label = new QLabel(QStringLiteral("製品 (&O) : "), this);
  label->setGeometry(DialogRect(units_, 7, 7, 32, 8));

  products_ = new QTreeWidget(this);
  products_->setObjectName(QStringLiteral("1001"));
  products_->setGeometry(DialogRect(units_, 7, 22, 353, 107));
  products_->setRootIsDecorated(false);
  // The list has no columns until SetupProductList gives it two.
  products_->setColumnCount(0);
  products_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  products_->header()->setSectionsMovable(false);
  products_->setFrameShape(QFrame::StyledPanel);
  // The & in the label makes Alt+O a shortcut, and the buddy is where it sends the focus.
  label->setBuddy(products_);

  auto* notice = new QLabel(QStringLiteral("© TARNIK"), this);
  notice->setObjectName(QStringLiteral("1002"));
  notice->setGeometry(DialogRect(units_, 11, 166, 70, 8));

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("1003"));
  status_->setAlignment(Qt::AlignCenter);
  status_->setGeometry(DialogRect(units_, 7, 136, 353, 8));

  open_log_ = new QPushButton(QStringLiteral("ログを開く"), this);
  open_log_->setObjectName(QStringLiteral("1009"));
  open_log_->setGeometry(DialogRect(units_, 90, 163, 50, 14));
  connect(open_log_, &QPushButton::clicked, this, [this] {
    if (behaviour_ != nullptr) behaviour_->OnBnClickedOpenLog();
  });

  for (QLabel* text : {label, notice, status_}) text->setFocusPolicy(Qt::NoFocus);
  setTabOrder(close_, products_);
  setTabOrder(products_, open_log_);
  close_->setFocus();
}

std::u16string MainDialog::Caption() const { return windowTitle().toStdU16String(); }

void MainDialog::SetCaption(std::u16string_view caption) { setWindowTitle(ToQString(caption)); }

common::MessageAnswer MainDialog::ShowMessage(std::u16string_view text,
                                              std::optional<std::u16string_view> caption,
                                              common::MessageButtons buttons,
                                              common::MessageIcon icon) {
  QMessageBox box(this);
  // Only an absent caption gives the application name; one that is present but empty is used as it
  // is.
  box.setWindowTitle(caption ? ToQString(*caption) : QApplication::applicationName());
  box.setText(ToQString(text));
  qCInfo(kWindowTrace).noquote() << "message:" << box.text();
  box.setIcon(icon == common::MessageIcon::kWarning ? QMessageBox::Warning : QMessageBox::NoIcon);
  if (buttons == common::MessageButtons::kYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  const int answer = box.exec();
  if (answer == QMessageBox::Yes) return common::MessageAnswer::kYes;
  if (answer == QMessageBox::No) return common::MessageAnswer::kNo;
  // Whatever is neither Yes nor No counts as OK.
  return common::MessageAnswer::kOk;
}

void MainDialog::SetStatusText(std::u16string_view text) {
  status_->setText(ToQString(text));
  qCInfo(kWindowTrace).noquote() << "status:" << status_->text();
}

// Clears the old rows first, so a repeated call starts from an empty list; rows are to be inserted
// after it.
void MainDialog::SetupProductList() {
  products_->clear();
  products_->setColumnCount(2);
  products_->setHeaderLabels({QStringLiteral("製品"), QStringLiteral("情報")});
  products_->setSelectionMode(QAbstractItemView::SingleSelection);
  products_->setSelectionBehavior(QAbstractItemView::SelectRows);
  products_->setAllColumnsShowFocus(true);
  // Grid lines between cells, as the report view draws them. An item rule replaces the
  // style's own drawing of the selection, so the selection's colours are named too.
  products_->setStyleSheet(QStringLiteral(
      "QTreeView::item { border-right: 1px solid #d0d0d0; border-bottom: 1px solid #d0d0d0; }"
      "QTreeView::item:selected { background: palette(highlight); color: "
      "palette(highlighted-text); }"));
}

void MainDialog::InsertProductRow(int row, std::u16string_view name) {
  auto* item = new QTreeWidgetItem({ToQString(name), QString()});
  // The row number travels with the item as well as being its position.
  item->setData(0, Qt::UserRole, row);
  // Qt inserts only at a position up to the present count, so rows go in from 0 upwards without
  // gaps. The tree owns the item from here on.
  products_->insertTopLevelItem(row, item);
}

void MainDialog::SetProductRowText(int row, std::u16string_view text) {
  // topLevelItem gives null for a row that does not exist, and its text is then dropped.
  if (QTreeWidgetItem* item = products_->topLevelItem(row)) item->setText(1, ToQString(text));
}

void MainDialog::FitProductColumns() {
  products_->resizeColumnToContents(0);
  // The second column takes what the first leaves: 500 pixels less 180 gives 320. Names wider than
  // the view would give a negative width, so the floor is 0.
  products_->setColumnWidth(
      1, std::max(0, products_->viewport()->width() - products_->columnWidth(0)));
}

// This does more than grey the button: reject, closeEvent and keyPressEvent read the state set
// here.
void MainDialog::EnableCloseButton(bool enabled) { close_->setEnabled(enabled); }

std::optional<common::MainWindow::Credentials> MainDialog::AskSignIn(std::u16string_view product,
                                                                     std::u16string_view user,
                                                                     std::u16string_view password) {
  UserInputDialog dialog(this, ToQString(product), ToQString(user), ToQString(password));
  // Empty means the user cancelled. Accepted fields may still be empty strings, which is a
  // different answer.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return Credentials{dialog.user().toStdU16String(), dialog.password().toStdU16String()};
}

void MainDialog::reject() {
  if (close_->isEnabled()) {
    QDialog::reject();
  } else {
    qCInfo(kWindowTrace).noquote() << "close: refused";
  }
}

void MainDialog::closeEvent(QCloseEvent* event) {
  if (close_->isEnabled()) {
    QDialog::closeEvent(event);
  } else {
    qCInfo(kWindowTrace).noquote() << "close: refused";
    // Close events start out accepted, so without this the window would go away despite the
    // refusal.
    event->ignore();
  }
}

void MainDialog::PostRunCountermeasure() {
  // Returns before the run begins. Qt takes ownership of the event, which is why it is made with
  // new.
  QCoreApplication::postEvent(this, new QEvent(kRunCountermeasureEvent));
}

// Handles what is pending without waiting for more. That includes user input, so other handlers of
// this window can run inside the caller.
void MainDialog::PumpMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Waits for the process in a nested event loop, so the window goes on painting and answering.
// False means that there was no handle to wait on, and says nothing of how the process fared.
bool MainDialog::WaitForEnd(platform::StartedProcess& process) {
  const platform::WaitHandle ended = process.exit_notifier();
  if (!ended.valid()) return false;
  if (process.HasEnded()) return true;
  QEventLoop loop;
  QSocketNotifier notifier(ended.descriptor(), QSocketNotifier::Read);
  connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
    // A wake-up alone is not taken as the end: the loop stops only once the process itself says
    // so.
    if (process.HasEnded()) loop.quit();
  });
  loop.exec();
  return true;
}

// Blocks the caller until the work is done while the window stays alive. The work runs on another
// thread, so it must not touch widgets, and no exception may leave it. The join comes before the
// return, so what it captured by reference outlives it.
void MainDialog::RunAside(const std::function<void()>& work) {
  QEventLoop loop;
  // The quit is queued to this thread, so it cannot come before the loop runs.
  std::thread worker([&] {
    work();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
}

bool MainDialog::event(QEvent* event) {
  if (event->type() == kRunCountermeasureEvent) {
    // The whole run happens within this call, so the trace line after it marks the real end.
    if (behaviour_ != nullptr) behaviour_->OnRunCountermeasure();
    qCInfo(kWindowTrace).noquote() << "run: ended";
    return true;
  }
  return QDialog::event(event);
}

// Only a show the program asks for counts as the window being shown: the window system's
// own show events (a minimised window restored) do not start a second run.
void MainDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous() && behaviour_ != nullptr) behaviour_->OnShowWindow(1);
}

void MainDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous() && behaviour_ != nullptr) behaviour_->OnShowWindow(0);
}

// As in a dialog without handlers of its own: Enter (outside a button) ends the dialog as
// OK does, Esc as Cancel does.
void MainDialog::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      qobject_cast<QPushButton*>(focusWidget()) == nullptr) {
    // accept has no check of its own here, unlike reject, so the button is asked first. When
    // closing is refused the key is still swallowed by the return below.
    if (close_->isEnabled()) accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace brevark::ui
