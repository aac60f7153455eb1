#include "sim/PeripheralCommands.h"

#include <memory>
#include <optional>
#include <utility>

#include "link/CommandCodes.h"
#include "sim/ArgumentSession.h"
#include "sim/Controller.h"

namespace orvex::sim {

namespace {
// The serial port's receive register; transmitted characters reach it only through a loopback
// wire. The line itself is not timed: a looped character is there as soon as it is sent.
struct SerialPort {
    std::optional<uint8_t> received;
};

} // namespace

void RegisterPeripheralCommands(Controller& controller)
{
    // Timer: waits its argument in timer units, then answers 0.
    controller.Register(CmdTimerWait, TakeArguments(1, [](Controller& c, const uint8_t* a) {
                            c.ReplyAfter(uint64_t(a[0]) * std::as_const(c).config().timerUnitMicros, 0x00);
                        }));
    controller.Register(CmdSetPwm, TakeArguments(1, [](Controller& c, const uint8_t*) { c.Reply(0x00); }));

    const auto serial = std::make_shared<SerialPort>();
    // Set-up: divisor (2 bytes), data bits, parity, stop bits.
    controller.Register(CmdSetupSerial, TakeArguments(5, [](Controller& c, const uint8_t*) { c.Reply(0x00); }));
    controller.Register(CmdQuerySerial, [](Controller& c) -> CommandSession* {
        c.Reply(0x00);
        return nullptr;
    });
    controller.Register(CmdSerialTransmit, TakeArguments(1, [serial](Controller& c, const uint8_t* a) {
                            if (std::as_const(c).config().serialLoopback)
                                serial->received = a[0];
                        }));
    controller.Register(CmdSerialStatus, [serial](Controller& c) -> CommandSession* {
        c.Reply(serial->received ? SerialCharacterWaiting : 0x00);
        return nullptr;
    });
    controller.Register(CmdSerialReceive, [serial](Controller& c) -> CommandSession* {
        c.Reply(serial->received.value_or(0x00));
        serial->received.reset();
        return nullptr;
    });
}

} // namespace orvex::sim
