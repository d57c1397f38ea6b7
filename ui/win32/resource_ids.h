// The program's resources and the controls of its two dialogs, shared by the resource
// script and the code.
#pragma once

#define IDR_MAINFRAME 128
#define IDD_BREVARK_DIALOG 102
#define IDD_USERINP_DIALOG 129

#define IDC_LIST_PRODUCTS 1001
#define IDC_STATIC_NOTICE 1002
#define IDC_STATIC_STATUS 1003
#define IDC_STATIC_PROMPT 1004
#define IDC_STATIC_USER 1005
#define IDC_EDIT_USER 1006
#define IDC_STATIC_PASSWORD 1007
#define IDC_EDIT_PASSWORD 1008
#define IDC_BUTTON_OPEN_LOG 1009
