/*
 * Runs a shell command with stdout and stderr sent to files in a fresh temporary folder, then
 * reads both back and removes the folder.
 */
#include "tests/cli/RunProgram.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvex::test {

namespace {
std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

ProgramRun RunProgram(const std::string& command)
{
    namespace fs = std::filesystem;
    char dirTemplate[] = "/tmp/orvex-run-XXXXXX";
    const fs::path dir = mkdtemp(dirTemplate);
    const fs::path out = dir / "out", err = dir / "err";
    // The parentheses group the command, so redirections inside it still apply and the outer ones
    // catch everything else.
    const std::string line = "(" + command + ") </dev/null >" + out.string() + " 2>" + err.string();
    const int raw = std::system(line.c_str());
    ProgramRun run;
    // -1 when the shell did not exit normally, for example when a signal killed it.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Slurp(out);
    run.err = Slurp(err);
    fs::remove_all(dir);
    return run;
}

} // namespace orvex::test
