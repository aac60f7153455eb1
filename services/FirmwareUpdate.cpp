#include "services/FirmwareUpdate.h"

#include <memory>

#include "base/Clock.h"
#include "base/Operator.h"
#include "base/Progress.h"
#include "link/CommandCodes.h"
#include "link/Commands.h"
#include "link/System.h"
#include "services/FirmwareFile.h"

namespace orvex {

namespace {
constexpr int BlockReplyBudget = 100000;

// The three unlock commands (F, W, U), none of which is answered, with the stage number of
// their error box.
constexpr struct {
    uint8_t code;
    int stage;
} UnlockCommands[] = {{CmdUnlockF, 2}, {CmdUnlockW, 3}, {CmdUnlockU, 4}};

// Shows the box for a file that cannot be used; true when the file may be used.
bool AcceptFile(Operator& op, FirmwareFileStatus status, const FirmwareHeader& header)
{
    switch (status) {
    case FirmwareFileStatus::Ok:
        return true;
    case FirmwareFileStatus::OpenFailed:
        op.ShowMessage(MessageKind::Error, "Error open file");
        break;
    case FirmwareFileStatus::BadLength:
        op.ShowMessage(MessageKind::Error, "BFW file Error!");
        break;
    case FirmwareFileStatus::ReadFailed:
        op.ShowMessage(MessageKind::Plain, "Error read file");
        break;
    case FirmwareFileStatus::TooLarge:
        MessageBoxFmt(op, MessageKind::Error, "BFW file Error!\nCode length %u is over %d bytes.",
                      static_cast<unsigned>(header.codeLength), FirmwareMaxCodeLength);
        break;
    }
    return false;
}

// The version check and its question; true when the operator agrees.
bool ConfirmVersion(Operator& op, uint16_t fileVersion, uint16_t firmwareVersion)
{
    if (fileVersion < firmwareVersion) {
        op.ShowMessage(MessageKind::Plain, "You can't write older version!");
        return false;
    }
    const char* question =
        fileVersion == firmwareVersion ? "You have same version.\nUpdate Firmware?" : "Update Firmware?";
    return op.ShowMessage(MessageKind::Question, question) == IDOK;
}

// From the reset to the boot loader's acceptance of the descriptor; false after the error
// box. Nothing is cleaned up on failure: the controller stays where it stopped.
bool OpenUpdate(System& sys, Operator& op, const FirmwareHeader& header)
{
    Link& link = sys.link;
    // The preamble of three CmdNop ends whatever command the controller may still be in.
    for (int i = 0; i < 3; ++i)
        link.SendByte(CmdNop);
    link.ResetController();
    FlushReplies(link);

    link.SendByte(CmdOpenUpdate);
    sys.clock.SleepMs(100);
    int r = ReadReply(link, ReplyBudget);
    if (r != 'A') {
        MessageBoxFmt(op, MessageKind::Error, "Command error %d-%02XH", 1, r & 0xFF);
        return false;
    }
    for (const auto& unlock : UnlockCommands) {
        link.SendByte(unlock.code);
        if (const int pending = DrainByte(link)) {
            MessageBoxFmt(op, MessageKind::Error, "Command error %d-%02XH", unlock.stage, pending & 0xFF);
            return false;
        }
    }
    link.SendByte(CmdUpdateDescriptor);
    for (uint8_t b : header.updateDescriptor) {
        if (DrainByte(link)) {
            MessageBoxFmt(op, MessageKind::Error, "Nonwaiting data error 5");
            return false;
        }
        link.SendByte(b);
    }
    sys.clock.SleepMs(10);
    r = ReadReply(link, ReplyBudget);
    if (r != 0) {
        MessageBoxFmt(op, MessageKind::Error, "Command error %d-%02XH", 6, r & 0xFF);
        return false;
    }
    return true;
}

// The block count, the blocks and the final reply; false when any of them failed. blocksSent
// counts the blocks that went out.
bool SendBlocks(System& sys, Operator& op, const FirmwareFile& file, ProgressDialog& progress, int& blocksSent)
{
    Link& link = sys.link;
    link.SendByte(file.blocks);
    bool failed = false;
    // At most FirmwareMaxBlocks records are consumed, so j stays inside the payload buffer.
    unsigned j = 0;
    for (int k = 0; k < file.blocks; ++k) {
        for (int i = 0; i < FirmwareBlockSize; ++i) {
            if (DrainByte(link)) {
                MessageBoxFmt(op, MessageKind::Error, "Nonwaiting data error at %u", j);
                failed = true;
                break;
            }
            link.SendByte(file.payload[j]);
            if (j % 8 == 0)
                progress.SetPos(static_cast<int>(j));
            ++j;
        }
        // The record's trailing byte, or after a cut block simply the next byte.
        link.SendByte(file.payload[j]);
        ++j;
        ++blocksSent;
        sys.clock.SleepMs(5);
        const int r = ReadReply(link, BlockReplyBudget);
        if (r != 0) {
            MessageBoxFmt(op, MessageKind::Error, "Update error %02X at %u", static_cast<unsigned>(r),
                          static_cast<unsigned>(k * FirmwareBlockSize));
            link.ResetController();
            failed = true;
        }
    }
    sys.clock.SleepMs(10);
    const int r = ReadReply(link, BlockReplyBudget);
    if (r != 0) {
        MessageBoxFmt(op, MessageKind::Error, "Update Error %02X!", static_cast<unsigned>(r));
        failed = true;
    }
    return !failed;
}

// The progress window is closed on every way out of the update.
class ProgressWindow {
public:
    ProgressWindow(ProgressFactory& factory, int upper) : dialog_(factory.MakeProgress(0, upper, 1))
    {
        dialog_->Create("Update Firmware");
        dialog_->SetStep(1);
    }
    ~ProgressWindow() { dialog_->DestroyWindow(); }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    ProgressDialog& operator*() { return *dialog_; }

private:
    std::unique_ptr<ProgressDialog> dialog_;
};
} // namespace

bool AcceptFirmwareFile(Operator& op, const std::string& path, FirmwareFile& file, UpdateRecord& record)
{
    if (!AcceptFile(op, ReadFirmwareFile(path, file, &record.fileError), file.header))
        return false;
    record.fileAccepted = true;
    record.fileVersion = file.header.fileVersion;
    record.blocks = file.blocks;
    return true;
}

UpdateResult UpdateFirmware(System& sys, Operator& op, ProgressFactory& progress, const FirmwareFile& file,
                            UpdateRecord* record)
{
    UpdateRecord local;
    UpdateRecord& rec = record ? *record : local;
    if (!ConfirmVersion(op, file.header.fileVersion, sys.ControllerInfo.firmwareVersion))
        return UpdateResult::NotStarted;

    ProgressWindow window(progress, file.header.payloadLength);
    if (!OpenUpdate(sys, op, file.header))
        return UpdateResult::Failed;
    const bool completed = SendBlocks(sys, op, file, *window, rec.blocksSent);
    FlushReplies(sys.link);
    if (completed)
        op.ShowMessage(MessageKind::Plain, "Update complete");
    sys.link.SendByte(CmdNop);
    sys.link.ResetController();
    ReadInfo(sys.link, sys.ControllerInfo);
    rec.finalVersion = sys.ControllerInfo.firmwareVersion;
    return completed ? UpdateResult::Completed : UpdateResult::Failed;
}

UpdateResult UpdateFirmware(System& sys, Operator& op, ProgressFactory& progress, const std::string& path,
                            UpdateRecord* record)
{
    UpdateRecord local;
    UpdateRecord& rec = record ? *record : local;
    // The buffer is large; it lives for this run only.
    const auto file = std::make_unique<FirmwareFile>();
    if (!AcceptFirmwareFile(op, path, *file, rec))
        return UpdateResult::NotStarted;
    return UpdateFirmware(sys, op, progress, *file, &rec);
}

} // namespace orvex
