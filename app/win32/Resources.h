// Resource and control identifiers, shared by the resource script and the windows. Command
// identifiers repeat app/CommandId.h (the resource compiler reads only macros); the windows
// check at compile time that both agree.
#pragma once

#define IDI_PROGRAM 128
#define IDR_MAIN_MENU 129
#define IDD_MAIN 102
#define IDD_ABOUT 134
#define IDD_DEVICE_SETUP 139
#define IDD_PROGRESS 145

#define IDC_TEST_LIST 1020
#define IDC_LOG_PANE 1038
#define IDC_MODEL_LIST 1062
#define IDC_PORT_LIST 1046
#define IDC_MODE_LIST 1061
#define IDC_PROGRESS_STATUS 144
#define IDC_PROGRESS_BAR 1030
#define IDC_ABOUT_NAME 1000

#define ID_STOP 1001
#define ID_CLEAR 1019
#define ID_RUN 32780
#define ID_SAVE_LOG 32781
#define ID_PORT_SELECT 32782
#define ID_UPDATE_FIRMWARE 32790
#define ID_ALL_TESTS 32791
#define ID_INFORMATION 32792
#define ID_UPDATE_FIRMWARE_FILE 32793
#define ID_ABOUT 57664
#define ID_EXIT 57665
