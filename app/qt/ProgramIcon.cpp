#include "app/qt/ProgramIcon.h"

// The resources live in a static library: register them before the first use.
static void InitAppResources()
{
    Q_INIT_RESOURCE(app);
}

namespace orvex::app {

QIcon ProgramIcon()
{
    InitAppResources();
    // The one SVG the installed icons are made from, drawn at whatever size and scale the
    // window asks for (Qt's SVG icon engine, from libqt6svg6).
    return QIcon(QStringLiteral(":/orvex/orvex-setup.svg"));
}

} // namespace orvex::app
