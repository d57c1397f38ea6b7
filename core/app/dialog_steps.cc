#include "core/app/dialog_steps.h"

namespace brevark::app {

int BrevarkSteps::InitProducts(MainWindow&) { return 1; }

void BrevarkSteps::WriteEnvironmentReport() {}

void BrevarkSteps::RunCountermeasure(CBrevarkDlg&) {}

}  // namespace brevark::app
