#include "app/DeviceSetup.h"

#include "link/PortIndex.h"
#include "link/System.h"
#include "port/PortListing.h"

namespace orvex::app {

DeviceSetup::DeviceSetup(System& sys, Settings& settings) : sys_(sys), settings_(settings)
{
    const std::optional<int> storedLpt = LptNumberOf(settings_.PortIndex);
    for (const PortListEntry& entry : ListSelectablePorts(sys_.ParallelPortList)) {
        if (storedLpt == entry.lptNumber)
            initialPortRow_ = static_cast<int>(portRows_.size());
        portRows_.push_back(entry.text);
        portLpt_.push_back(entry.lptNumber);
    }
}

const std::vector<std::string>& DeviceSetup::ModeNames()
{
    static const std::vector<std::string> names{"BiDir", "EPP"};
    return names;
}

int DeviceSetup::InitialModeRow() const
{
    return settings_.LinkMode == 0 || settings_.LinkMode == 1 ? settings_.LinkMode : -1;
}

void DeviceSetup::ModeChosen(int row)
{
    sys_.link.SelectLinkMode(row);
}

bool DeviceSetup::Accept(int portRow, int modeRow)
{
    // Stored before the port check, and kept when that check holds the dialog open. With no
    // mode chosen the stored one stays: -1 would make every later start fail.
    if (modeRow == 0 || modeRow == 1)
        settings_.LinkMode = modeRow;
    if (portRow < 0 || portRow >= static_cast<int>(portLpt_.size()))
        return false;
    settings_.PortIndex = portLpt_[static_cast<size_t>(portRow)] - 1;
    return true;
}

} // namespace orvex::app
