/*
 * Converts between narrow and wide strings with the Windows code-page functions: UTF-8 for
 * messages, and the ANSI code page for paths. Each conversion first asks for the output length,
 * then converts into a buffer of exactly that size.
 */
#include "app/win32/WideText.h"

#include "app/win32/WinApi.h"

namespace orvex::app::win32 {

namespace {

std::wstring ToWide(UINT codePage, const std::string& text)
{
    if (text.empty())
        return {};
    // Because the length is passed explicitly, the count includes no terminator, so the string
    // needs no trimming.
    const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string FromWide(UINT codePage, const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
    return text;
}

} // namespace

std::wstring Widen(const std::string& utf8)
{
    return ToWide(CP_UTF8, utf8);
}

std::string Narrow(const std::wstring& wide)
{
    return FromWide(CP_UTF8, wide);
}

// The C library opens narrow paths in the ANSI code page (UTF-8 where the manifest's code
// page is honoured).
std::wstring WidenPath(const std::string& path)
{
    return ToWide(CP_ACP, path);
}

std::string NarrowPath(const std::wstring& path)
{
    return FromWide(CP_ACP, path);
}

} // namespace orvex::app::win32
