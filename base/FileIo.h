// Whole-file reads and replacing writes that report failures as results: a directory, FIFO or
// device is refused rather than read (or waited on) forever, and a write never leaves a
// half-written file behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvex {

// Reads the regular file at path whole into bytes. false with a one-line reason in error
// ("Is a directory", "not a regular file", "larger than N bytes", or the system's text).
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& error);

// Where a replacing write failed: the file could not be created or opened, or it could but
// writing it out (writing, closing, renaming) failed.
enum class WriteStep { Open, Write };

// Writes bytes to a new file in path's folder and renames it over path, so the old file stays
// whole until the new one is complete. A symbolic link at path is replaced, never followed; a
// device or FIFO at path (or anything under /dev or /proc) is written into, never replaced.
// false with the system's reason in error, and the step in failedAt when given; the old file
// is then as it was, and no new one is left behind.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& error,
                        WriteStep* failedAt = nullptr);

} // namespace orvex
