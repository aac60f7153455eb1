// Writes to standard output whose loss is noticed: a full disk or a closed pipe must not end
// in success.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace orvex::cli {

// Writes text and flushes. On failure, the first time, error receives the system's reason;
// false while the stream is failed.
bool WriteAndFlush(std::ostream& out, std::string_view text, std::string& error);

} // namespace orvex::cli
