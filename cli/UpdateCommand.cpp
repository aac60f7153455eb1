/*
 * Registers the "update" command and runs it. The firmware file is checked first, and only an
 * accepted file leads to the report's serial and CRC read and to the update itself. The update's
 * progress bar breaks its line before any message box. The result lands in the report's update
 * record as a word. The exit status is 0 only when the update completed and any version read back
 * afterwards matches the file's version.
 */
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "base/Operator.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/ControllerRecord.h"
#include "cli/ProgressBar.h"
#include "cli/Report.h"
#include "cli/ReportText.h"
#include "services/FirmwareFile.h"
#include "services/FirmwareUpdate.h"

namespace orvex::cli {

namespace {
// Message boxes during the update start on a line of their own, not after the bar.
class BarAwareOperator final : public Operator {
public:
    BarAwareOperator(Operator& inner, ProgressBar& bar) : inner_(inner), bar_(bar) {}
    int ShowMessage(MessageKind kind, const std::string& text) override
    {
        bar_.BreakLine();
        return inner_.ShowMessage(kind, text);
    }

private:
    Operator& inner_;
    ProgressBar& bar_;
};

// Any value the switch does not name reads as "failed".
const char* ResultName(UpdateResult result)
{
    switch (result) {
    case UpdateResult::Completed: return "completed";
    case UpdateResult::NotStarted: return "not started";
    case UpdateResult::Failed: return "failed";
    }
    return "failed";
}

int Update(CliSession& s, const std::string& path)
{
    RecordController(s);
    ProgressBar bar(s.err, s.stderrIsTerminal);
    BarAwareOperator op(s.op, bar);
    UpdateReport& u = *s.report.update;
    // The report's reads wait until the file has passed its checks: a refused file costs the
    // controller nothing.
    const auto file = std::make_unique<FirmwareFile>();
    UpdateResult result = UpdateResult::NotStarted;
    if (AcceptFirmwareFile(op, path, *file, u.record)) {
        ReadSerialAndCrcForReport(s);
        result = UpdateFirmware(*s.sys, op, bar, *file, &u.record);
    } else {
        s.report.serialAndCrcNotRead = "firmware file refused";
    }
    u.result = ResultName(result);
    if (!u.record.fileError.empty())
        s.Note(path + ": " + u.record.fileError);
    int status = result == UpdateResult::Completed ? 0 : 1;
    // A boot loader may take every block and still not run the image.
    const auto& finalVersion = u.record.finalVersion;
    // This check runs only when a final version was read back; one that differs from the file's
    // version turns a completed update into exit status 1.
    if (finalVersion && *finalVersion != u.record.fileVersion) {
        s.Note("firmware now " + VersionText(*finalVersion));
        status = 1;
    }
    return status;
}
} // namespace

void AddUpdateCommand(CLI::App& app, CommandList& commands)
{
    // The path starts as FirmwareFileName, so the FILE argument may be left out.
    const auto path = std::make_shared<std::string>(FirmwareFileName);
    Command c;
    c.sub = app.add_subcommand("update", "Tools > Update Firmware: write a BFW firmware file into the controller");
    c.sub->add_option("FILE", *path, "the firmware file")->capture_default_str();
    c.reports = true;
    c.plan = [path](Report& r) {
        r.command = "update";
        // The plan fills the update record before the run, so a run that ends at start-up still
        // reports the path and "not started".
        r.update = UpdateReport{*path, "not started", {}};
    };
    c.run = [path](CliSession& s) { return Update(s, *path); };
    commands.push_back(std::move(c));
}

} // namespace orvex::cli
