/*
 * Registers a Qt accessibility factory that gives the program's own widget classes interfaces
 * chosen by class name. Painted labels report their current text as static text, the announcer
 * buttons act as checkable radio buttons with a press action, and the picture box is a graphic.
 * Any other class gets nullptr, which leaves it to Qt's own handling.
 */
#include "linux/ui/AccessibleControls.h"

#include "linux/ui/AnnouncerRadio.h"
#include "linux/ui/BannerLabel.h"
#include "linux/ui/CaptionLabel.h"
#include "linux/ui/PictureBox.h"
#include "linux/ui/TransparentLabel.h"

#include <QAccessibleWidget>
#include <functional>

namespace kestrava {

namespace {

// A label painted by the program: its text is its name, unless an
// accessible name was set on the widget.
class PaintedTextAccessible : public QAccessibleWidget {
public:
    // The callback is asked on every query, so a label whose text has changed is read fresh.
    PaintedTextAccessible(QWidget* widget, std::function<QString()> text)
        : QAccessibleWidget(widget, QAccessible::StaticText), m_text(std::move(text)) {}

    QString text(QAccessible::Text kind) const override {
        // An accessible name set on the widget takes precedence over the painted text; every other
        // kind of text goes to the base class.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return m_text();
        }
        return QAccessibleWidget::text(kind);
    }

private:
    std::function<QString()> m_text;
};

class AnnouncerRadioAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerRadioAccessible(AnnouncerRadio* radio)
        : QAccessibleWidget(radio, QAccessible::RadioButton) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return radio()->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Both flags are taken from the button on each query, so the state follows whatever the
        // window has checked.
        state.checkable = true;
        state.checked = radio()->isChecked();
        return state;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        // Press clicks only an enabled button, and a click on an AnnouncerRadio only ever checks
        // it.
        if (action == pressAction() && radio()->isEnabled()) {
            radio()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    AnnouncerRadio* radio() const { return static_cast<AnnouncerRadio*>(widget()); }
};

// The static_casts rely on the exact qualified class name having matched; returning nullptr lets
// Qt fall back to its own interfaces.
QAccessibleInterface* createAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("kestrava::CaptionLabel")) {
        auto* label = static_cast<CaptionLabel*>(object);
        return new PaintedTextAccessible(label, [label] { return label->text(); });
    }
    if (className == QLatin1String("kestrava::BannerLabel")) {
        auto* banner = static_cast<BannerLabel*>(object);
        return new PaintedTextAccessible(banner, [banner] { return banner->text(); });
    }
    if (className == QLatin1String("kestrava::TransparentLabel")) {
        auto* label = static_cast<TransparentLabel*>(object);
        return new PaintedTextAccessible(label, [label] { return label->text(); });
    }
    if (className == QLatin1String("kestrava::AnnouncerRadio")) {
        return new AnnouncerRadioAccessible(static_cast<AnnouncerRadio*>(object));
    }
    if (className == QLatin1String("kestrava::PictureBox")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    }
    return nullptr;
}

} // namespace

void installAccessibleControls() {
    // A static initialised by a lambda runs it once, even when called from several threads, so the
    // factory is never installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(createAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace kestrava
