// The program's icon, from the program's resources.
#pragma once

#include <QIcon>

namespace orvex::app {

QIcon ProgramIcon();

} // namespace orvex::app
