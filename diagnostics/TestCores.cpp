/*
 * Sends a test core as one block and, if asked, checks its signature register, appending each
 * failure's message to result.
 */
#include "diagnostics/TestCores.h"

#include "link/Commands.h"

namespace orvex {

CoreLoad LoadTestCore(Link& link, const CoreImage& image, bool checkSignature, std::string& result)
{
    if (WriteBlock(link, image.data()) != 0) {
        result += "Error send core\r\n";
        return CoreLoad::SendFailed;
    }
    if (checkSignature && ReadRegister(link, RamCoreSignatureRegister) != RamCoreSignature) {
        result += "FPGA running eror";
        return CoreLoad::WrongSignature;
    }
    return CoreLoad::Loaded;
}

} // namespace orvex
