/*
 * Parses the Windows command line from left to right into Arguments and stops at the first bad
 * item with a one-line error. It also supplies the help text, with CRLF line ends.
 */
#include "app/win32/Arguments.h"

namespace orvex::app::win32 {

std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error)
{
    Arguments parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-?" is accepted for help alongside the two usual forms.
        if (arg == "--help" || arg == "-h" || arg == "-?") {
            parsed.help = true;
        } else if (arg == "--version" || arg == "-v") {
            parsed.version = true;
        } else if (arg == "--board") {
            // "--board" given as the last item has no value to take.
            if (i + 1 == args.size()) {
                error = "missing value after '--board' (see --help)";
                return std::nullopt;
            }
            // ++i consumes the next item as the value, so "--board -x" takes "-x" as the board. A
            // later --board replaces an earlier one.
            parsed.board = args[++i];
        } else if (arg.rfind("--board=", 0) == 0) {
            // The substring skips the 8 characters of "--board=", so "--board=tcp:h:1" gives
            // "tcp:h:1".
            parsed.board = arg.substr(8);
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "' (see --help)";
            return std::nullopt;
        } else {
            error = "unexpected argument '" + arg + "' (see --help)";
            return std::nullopt;
        }
    }
    // This check runs after the loop, so "--board=" fails, and so does an empty quoted value.
    if (parsed.board.empty()) {
        error = "empty board after '--board' (see --help)";
        return std::nullopt;
    }
    return parsed;
}

std::string UsageText()
{
    return "Usage: orvex-setup [--board URI]\r\n"
           "Set up, test and update the Orvex controller.\r\n"
           "\r\n"
           "  --board URI   hw (default: the machine's parallel ports through the I/O driver),\r\n"
           "                sim[:OPTIONS] (the built-in virtual board) or tcp:HOST:PORT\r\n"
           "                (a board model over the board socket)\r\n"
           "  --version     the program's version\r\n"
           "  --help        this text\r\n";
}

} // namespace orvex::app::win32
