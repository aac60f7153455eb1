// Help > About: the program's name, version and notice.
#pragma once

#include <QDialog>

namespace orvex::app {

class AboutDialog final : public QDialog {
public:
    explicit AboutDialog(QWidget* parent);
};

} // namespace orvex::app
