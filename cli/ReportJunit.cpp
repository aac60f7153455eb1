/*
 * Renders a Report as a single JUnit testsuite. Each test that ran gets a testcase, with a failure
 * element when it did not pass, and each requested run that never happened gets a testcase with an
 * error element. All text is escaped for XML.
 */
#include "cli/ReportJunit.h"

#include <algorithm>

#include "base/Format.h"
#include "cli/ReportText.h"
#include "diagnostics/TestCatalogue.h"

namespace orvex::cli {

namespace {

// Text for an attribute or element; line ends as "\n", other control characters (which
// XML 1.0 cannot carry) dropped.
std::string Xml(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        // Quotes and apostrophes are escaped too, because the same text fills attribute values.
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\r': break;
        default:
            // Bytes 0x80 and above pass through, so UTF-8 text stays intact.
            if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\n' || ch == '\t')
                out += ch;
        }
    }
    return out;
}

// The result text on one line, for a failure's message.
std::string OneLine(const std::string& text)
{
    // For example, "line one\r\nline two\n" gives "line one; line two". Each line break becomes ";
    // " unless the line so far is empty or ends in a space, and trailing spaces and semicolons are
    // trimmed.
    std::string line;
    for (char ch : text) {
        if (ch == '\r')
            continue;
        if (ch == '\n') {
            if (!line.empty() && line.back() != ' ')
                line += "; ";
            continue;
        }
        line += ch;
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == ';'))
        line.pop_back();
    return line;
}

std::string Seconds(double seconds)
{
    return Format("%.3f", seconds);
}

// Why the tests that did not run never ran.
std::string NotRunReason(const Report& r)
{
    // A failed start-up is named before a stop signal.
    if (!r.startupFailure.empty())
        return "not run: " + r.startupFailure;
    if (r.stopSignal != 0)
        return "not run: stopped by " + SignalName(r.stopSignal);
    return "not run: the run ended early";
}

void Property(std::string& xml, const char* name, const std::string& value)
{
    xml += "    <property name=\"" + std::string(name) + "\" value=\"" + Xml(value) + "\"/>\n";
}

} // namespace

std::string ReportToJunit(const Report& r)
{
    // failures counts every test whose verdict is not Passed, and seconds sums their times for the
    // suite's time.
    int failures = 0;
    double seconds = 0;
    for (const TestRecord& t : r.tests) {
        failures += t.verdict != Verdict::Passed;
        seconds += t.seconds;
    }
    // A test asked for twice and run once leaves one entry behind, not two.
    std::vector<unsigned> missing;
    // For example, with requested {3, 3, 5} and test 3 run once: the first 3 gives 2 - 1 > 0 and
    // is listed, the second gives 1 > 1 and is not, and 5 is listed, so missing is {3, 5}.
    for (unsigned n : r.requestedTests) {
        const auto asked = std::count(r.requestedTests.begin(), r.requestedTests.end(), n);
        const auto ran = std::count_if(r.tests.begin(), r.tests.end(), [n](const TestRecord& t) { return t.number == n; });
        const auto listed = std::count(missing.begin(), missing.end(), n);
        if (asked - ran > listed)
            missing.push_back(n);
    }

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The trailing Z is dropped, leaving the date and time without a zone designator.
    std::string timestamp = r.startTime;
    if (!timestamp.empty() && timestamp.back() == 'Z')
        timestamp.pop_back();
    // %u, not %zu: the Windows C library of the cross build does not know the latter.
    xml += Format("<testsuite name=\"orvex\" tests=\"%u\" failures=\"%d\" errors=\"%u\" skipped=\"0\" time=\"%s\"",
                  static_cast<unsigned>(r.tests.size() + missing.size()), failures,
                  static_cast<unsigned>(missing.size()), Seconds(seconds).c_str());
    xml += " timestamp=\"" + Xml(timestamp) + "\" hostname=\"" + Xml(r.host) + "\">\n";
    xml += "  <properties>\n";
    Property(xml, "board", r.boardUri);
    Property(xml, "port", std::to_string(r.port));
    Property(xml, "mode", r.mode);
    if (r.controller)
        Property(xml, "firmwareVersion", VersionText(r.controller->firmwareVersion));
    // The serial number appears only when its reply was complete.
    if (r.serialAndCrc && r.serialAndCrc->serial.complete)
        Property(xml, "serialNumber", SerialText(r.serialAndCrc->serial));
    Property(xml, "exitStatus", std::to_string(r.exitStatus));
    xml += "  </properties>\n";

    for (const TestRecord& t : r.tests) {
        xml += "  <testcase classname=\"orvex\" name=\"" + Xml(t.name) + "\" time=\"" + Seconds(t.seconds) + "\">\n";
        if (t.verdict != Verdict::Passed) {
            std::string message = OneLine(t.result);
            if (t.number == TestTimer && t.measured)
                message += Format(" (outside 1.000000 +/- %g %%)", r.timerTolerancePercent);
            xml += "    <failure type=\"failed\" message=\"" + Xml(message) + "\">" + Xml(t.result) + "</failure>\n";
        }
        // Every test's full result goes to system-out, whether it passed or not.
        xml += "    <system-out>" + Xml(t.result) + "</system-out>\n";
        xml += "  </testcase>\n";
    }
    const std::string reason = NotRunReason(r);
    for (unsigned n : missing) {
        // The name comes from TestCatalogue, indexed by the test number.
        xml += "  <testcase classname=\"orvex\" name=\"" + Xml(TestCatalogue[n]) + "\" time=\"0.000\">\n";
        xml += "    <error type=\"not run\" message=\"" + Xml(reason) + "\"/>\n";
        xml += "  </testcase>\n";
    }
    xml += "</testsuite>\n";
    return xml;
}

} // namespace orvex::cli
