#include "linux/ui/WindowStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

namespace kestrava {

namespace {
// Where no face is given, the default face is followed by a sans-serif CJK
// face, so that the Chinese texts do not fall back to whichever CJK face
// fontconfig meets first (often a Kai face, which belongs to the banner).
QFont withChineseFallback(QFont font) {
    font.setFamilies({font.family(), QStringLiteral("Noto Sans CJK SC")});
    return font;
}

QFont pixelFont(int pixelSize, QFont::Weight weight) {
    QFont font = withChineseFallback(QApplication::font());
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
    font.setFamilies(
        {QStringLiteral("楷体"), QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN")});
    return font;
}

QFont bold16Font() {
    return pixelFont(16, QFont::Bold);
}

QFont plain16Font() {
    return pixelFont(16, QFont::Normal);
}

QFont guiFont() {
    return withChineseFallback(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

QColor faceColour() {
    return QApplication::palette().color(QPalette::Button);
}

} // namespace kestrava
