#include "app/qt/DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>

namespace orvex::app {

QFont DialogFont()
{
    // The layout's own 8 points, or the desktop's font where the user chose a larger one: the
    // dialog units then grow the whole window evenly.
    QFont font = QApplication::font();
    if (font.pointSizeF() <= 8)
        font.setPointSize(8);
    return font;
}

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width of the 52 letters, rounded.
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    charWidth_ = (letters / 26 + 1) / 2;
    charHeight_ = metrics.height();
}

int DialogUnits::X(int units) const
{
    return (units * charWidth_ + 2) / 4;
}

int DialogUnits::Y(int units) const
{
    return (units * charHeight_ + 4) / 8;
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const
{
    return QRect(X(x), Y(y), X(width), Y(height));
}

QSize DialogUnits::Size(int width, int height) const
{
    return QSize(X(width), Y(height));
}

} // namespace orvex::app
