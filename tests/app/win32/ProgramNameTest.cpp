/*
 * Checks that ProgramBaseName accepts Windows paths with backslashes, forward slashes, a share or
 * a drive-relative prefix. It returns the last component without its last extension, in any letter
 * case, and keeps a name that starts with a dot whole.
 */
#include "app/win32/ProgramName.h"

#include <gtest/gtest.h>

namespace orvex::app::win32 {
namespace {

TEST(ProgramNameTest, TheBaseNameWithoutItsLastExtension)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\Tools\\orvex-setup.exe", L"orvex-setup"},
        {L"D:\\my.dir\\prog", L"prog"},
        {L"\\\\server\\share\\setup.v2.exe", L"setup.v2"},
        {L"Z:/tmp/run/orvex-setup.EXE", L"orvex-setup"},
        {L"C:orvex-setup.exe", L"orvex-setup"},
        {L"C:\\bin\\.hidden", L".hidden"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(ProgramBaseName(path), name);
}

} // namespace
} // namespace orvex::app::win32
