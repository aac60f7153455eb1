// The two logic images the tests load into the controller, and how a core is loaded.
#pragma once

#include <cstdint>
#include <string>

#include "diagnostics/cores/CoreImages.h"
#include "diagnostics/cores/RamCoreRegisters.h"

namespace orvex {

class Link;

enum class CoreLoad {
    Loaded,
    SendFailed,     // "Error send core\r\n" appended
    WrongSignature, // "FPGA running eror" appended
};

// Sends image as one block; with checkSignature, also reads register 6 and expects the
// RamTestCore signature. Failures append their message to result.
CoreLoad LoadTestCore(Link& link, const CoreImage& image, bool checkSignature, std::string& result);

} // namespace orvex
