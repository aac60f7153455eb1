// Dialog units: a layout given in them keeps its proportions with any dialog font. A
// horizontal unit is a quarter of the font's average character width, a vertical one an
// eighth of its height.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace orvex::app {

// The font every window of the program is laid out in: 8 points, or the desktop font when larger.
QFont DialogFont();

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;

private:
    int X(int units) const;
    int Y(int units) const;

    int charWidth_;
    int charHeight_;
};

} // namespace orvex::app
