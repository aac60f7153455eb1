// The caption of every message box: the program file's name without its extension.
#pragma once

#include <string>

namespace orvex::app::win32 {

std::wstring ProgramBaseName(const std::wstring& programPath);

} // namespace orvex::app::win32
