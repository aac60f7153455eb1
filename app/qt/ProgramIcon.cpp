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
    return QIcon(QStringLiteral(":/orvex/icon.png"));
}

} // namespace orvex::app
