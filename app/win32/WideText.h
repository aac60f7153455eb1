// Text between the program (UTF-8 messages, paths in the code page that the C library's file
// functions use) and the wide-character Windows functions.
#pragma once

#include <string>

namespace orvex::app::win32 {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

std::wstring WidenPath(const std::string& path);
std::string NarrowPath(const std::wstring& path);

} // namespace orvex::app::win32
