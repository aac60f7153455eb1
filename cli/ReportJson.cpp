/*
 * Turns a Report into an ordered JSON object whose keys keep their insertion order. Absent or
 * empty fields become null rather than being left out, so the common keys are always present. The
 * test keys appear only for the test command and the update object only when an update was
 * recorded; the outcome keys come last.
 */
#include "cli/ReportJson.h"

#include "base/Version.h"
#include "cli/ReportText.h"
#include "diagnostics/TestCatalogue.h"

namespace orvex::cli {

namespace {
using json = nlohmann::ordered_json;

// Empty text stands for no value and becomes JSON null.
json OrNull(const std::string& text)
{
    return text.empty() ? json(nullptr) : json(text);
}

const char* ConnectionName(Connection c)
{
    switch (c) {
    case Connection::NotOpened: return "not opened";
    case Connection::Detected: return "detected";
    case Connection::NotDetected: return "not detected";
    case Connection::BootMode: return "boot mode";
    case Connection::PortNotFound: return "port not found";
    }
    // Reached only for a value outside the enumerators, which is reported as not opened.
    return "not opened";
}

template <std::size_t N>
json ReplyJson(const std::optional<StatusReply<N>>& reply, std::string (*text)(const StatusReply<N>&),
               const std::string& notRead)
{
    // Not asked for: the same shape, with the reason in place of the reply's own error.
    if (!reply)
        return {{"value", nullptr}, {"status", nullptr}, {"error", notRead}};
    // value is present only for a complete reply and status only when a status byte came; error is
    // null when ReplyError finds nothing wrong.
    return {
        {"value", reply->complete ? json(text(*reply)) : json(nullptr)},
        {"status", reply->status >= 0 ? json(reply->status) : json(nullptr)},
        {"error", OrNull(ReplyError(*reply))},
    };
}

json ControllerJson(const Report& r)
{
    if (!r.controller)
        return nullptr;
    const ControllerInfo& info = *r.controller;
    // Both stay empty when the serial number and CRC were not read, so ReplyJson puts
    // serialAndCrcNotRead in their error fields.
    std::optional<StatusReply<16>> serial;
    std::optional<StatusReply<6>> crc;
    if (r.serialAndCrc) {
        serial = r.serialAndCrc->serial;
        crc = r.serialAndCrc->crc;
    }
    return {
        {"bootVersion", VersionText(info.bootVersion)},
        {"firmwareVersion", VersionText(info.firmwareVersion)},
        {"ramSizeKb", info.ramSizeKb},
        {"mcuSpeed", info.mcuSpeed},
        {"fpgaSpeed", info.fpgaSpeed},
        {"serialNumber", ReplyJson<16>(serial, SerialText, r.serialAndCrcNotRead)},
        {"crc", ReplyJson<6>(crc, CrcText, r.serialAndCrcNotRead)},
    };
}

json TestJson(const TestRecord& t, double tolerancePercent)
{
    json test = {
        {"number", t.number},
        {"name", t.name},
        {"verdict", t.verdict == Verdict::Passed ? "passed" : "failed"},
        {"result", t.result},
        {"seconds", t.seconds},
    };
    if (t.measured) {
        test["value"] = t.measured->value;
        test["unit"] = t.measured->unit;
    }
    // Only the timer test carries the tolerance it was judged against.
    if (t.number == TestTimer)
        test["tolerancePercent"] = tolerancePercent;
    return test;
}

json UpdateJson(const UpdateReport& u)
{
    const UpdateRecord& rec = u.record;
    // The file version and block count are given only once the file was accepted; blocksSent is
    // always given.
    return {
        {"file", u.file},
        {"fileError", OrNull(rec.fileError)},
        {"fileVersion", rec.fileAccepted ? json(VersionText(rec.fileVersion)) : json(nullptr)},
        {"blocks", rec.fileAccepted ? json(rec.blocks) : json(nullptr)},
        {"blocksSent", rec.blocksSent},
        {"result", u.result},
        {"finalVersion", rec.finalVersion ? json(VersionText(*rec.finalVersion)) : json(nullptr)},
    };
}
} // namespace

nlohmann::ordered_json ReportToJson(const Report& r)
{
    // Messages keep the order in which the boxes were shown.
    json messages = json::array();
    for (const ReportMessage& m : r.messages)
        messages.push_back({{"kind", m.kind}, {"text", m.text}});

    json report = {
        {"schema", "orvex-report/1"},
        {"program", {{"name", "orvex"}, {"version", ProgramVersion}}},
        {"command", r.command},
        {"host", r.host},
        {"startTime", r.startTime},
        {"endTime", r.endTime},
        {"board", {{"uri", r.boardUri}, {"port", r.port}, {"mode", r.mode}}},
        {"startup",
         {{"portAccess", r.portAccess}, {"connection", ConnectionName(r.connection)}, {"failure", OrNull(r.startupFailure)}}},
        {"controller", ControllerJson(r)},
        {"messages", std::move(messages)},
        {"notes", r.notes},
    };
    // The test keys depend on the command name, so a test run with an empty test list still gets
    // all three keys.
    if (r.command == "test") {
        json tests = json::array();
        for (const TestRecord& t : r.tests)
            tests.push_back(TestJson(t, r.timerTolerancePercent));
        report["requestedTests"] = r.requestedTests;
        report["timerTolerancePercent"] = r.timerTolerancePercent;
        report["tests"] = std::move(tests);
    }
    if (r.update)
        report["update"] = UpdateJson(*r.update);
    // A stop signal of 0 means none, and passed is true exactly when the exit status is 0.
    report["stopped"] = r.stopSignal != 0;
    report["signal"] = r.stopSignal != 0 ? json(SignalName(r.stopSignal)) : json(nullptr);
    report["passed"] = r.exitStatus == 0;
    report["exitStatus"] = r.exitStatus;
    return report;
}

} // namespace orvex::cli
