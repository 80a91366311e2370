/*
 * Makes the program's fonts from the application font at fixed pixel sizes, with italic, underline
 * and strike-out turned off. The face colour is taken from the button colour of the application
 * palette.
 */
#include "ui/WindowStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

namespace kestrava {

namespace {
QFont pixelFont(int pixelSize, QFont::Weight weight) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}
} // namespace

QFont titleFont() {
    QFont font = pixelFont(29, QFont::Bold);
    // The families are tried in order, so the title falls back to another Kai face where 楷体 is
    // missing.
    font.setFamilies({QStringLiteral("楷体"), QStringLiteral("KaiTi"),
                      QStringLiteral("AR PL UKai CN")});
    return font;
}

QFont bold16Font() { return pixelFont(16, QFont::Bold); }

QFont plain16Font() { return pixelFont(16, QFont::Normal); }

QFont guiFont() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }

QColor faceColour() { return QApplication::palette().color(QPalette::Button); }

} // namespace kestrava
