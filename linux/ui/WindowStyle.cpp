#include "linux/ui/WindowStyle.h"

#include "linux/ui/FacesPresent.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

namespace kestrava {

namespace {
// Whether the font database has font files for `face`. It also lists the
// generic names as families with styles of their own, but with no file
// behind them: Qt fails to load them and only then asks fontconfig.
bool hasFontFiles(const QString& face) {
    static const QStringList genericFaces = {QStringLiteral("Serif"), QStringLiteral("Sans Serif"),
                                             QStringLiteral("Monospace")};
    return !genericFaces.contains(face, Qt::CaseInsensitive) &&
           !QFontDatabase::styles(face).isEmpty();
}

QStringList withoutMissingFaces(const QStringList& wanted) {
    QStringList installed;
    for (const QString& face : wanted) {
        if (hasFontFiles(face)) {
            installed.append(face);
        }
    }
    return facesPresent(wanted, installed);
}

// Where no face is given, the default face is followed by a sans-serif CJK
// face, so that the Chinese texts do not fall back to whichever CJK face
// fontconfig meets first (often a Kai face, which belongs to the banner).
QFont withChineseFallback(QFont font) {
    font.setFamilies(withoutMissingFaces({font.family(), QStringLiteral("Noto Sans CJK SC")}));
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
    font.setFamilies(withoutMissingFaces(
        {QStringLiteral("楷体"), QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN")}));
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

QFont fontFor(FontRole role) {
    switch (role) {
    case FontRole::Title:
        return titleFont();
    case FontRole::Bold16:
        return bold16Font();
    case FontRole::Plain16:
        return plain16Font();
    case FontRole::Gui:
        break;
    }
    return guiFont();
}

QColor faceColour() {
    return QApplication::palette().color(QPalette::Button);
}

} // namespace kestrava
