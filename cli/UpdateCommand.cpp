#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "base/Operator.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/ProgressBar.h"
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
} // namespace

void AddUpdateCommand(CLI::App& app, CommandList& commands)
{
    const auto path = std::make_shared<std::string>(FirmwareFileName);
    Command c;
    c.sub = app.add_subcommand("update", "Tools > Update Firmware: write a BFW firmware file into the controller");
    c.sub->add_option("FILE", *path, "the firmware file")->capture_default_str();
    c.run = [path](CliSession* s) {
        ProgressBar bar(s->err, s->stderrIsTerminal);
        BarAwareOperator op(s->op, bar);
        return UpdateFirmware(s->sys, op, bar, *path) == UpdateResult::Completed ? 0 : 1;
    };
    commands.push_back(std::move(c));
}

} // namespace orvex::cli
