// The Windows headers every window of this folder uses. windows.h defines IDOK and IDCANCEL
// as macros, which would break the operator seam's names of the same values (base/Operator.h);
// they go, and the seam's constants stand in (the values are the same).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <richedit.h>
#include <shellapi.h>

#undef IDOK
#undef IDCANCEL

#include "base/Operator.h"
