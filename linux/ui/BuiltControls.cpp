/*
 * Turns a window description into live widgets. The constructor walks the controls in description
 * order, makes each by its kind through makeControl, then names, labels and places it, and stores
 * it at the same index as its description. widget() maps a layout name back through the
 * description's index, so every lookup, and the get template built on it, relies on m_widgets
 * keeping that order.
 */
#include "linux/ui/BuiltControls.h"

#include "linux/ui/AnnouncerRadio.h"
#include "linux/ui/BannerLabel.h"
#include "linux/ui/CaptionLabel.h"
#include "linux/ui/GroupBox.h"
#include "linux/ui/PictureBox.h"
#include "linux/ui/PngPicture.h"
#include "linux/ui/QtText.h"
#include "linux/ui/SettingEdit.h"
#include "linux/ui/TransparentLabel.h"
#include "linux/ui/WindowStyle.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <limits>

namespace kestrava {

namespace {

void setTextColours(QWidget* widget, const QColor& text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, faceColour());
    widget->setPalette(palette);
}

// A resource that cannot be opened gives a null image, as undecodable bytes do, and the picture
// box then paints only its background.
QImage loadPicture() {
    QFile file(QStringLiteral(":/picture/contact.png"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return decodePng(file.readAll());
}

QWidget* makeLabel(const ControlDescription& control, QWidget* parent) {
    // A red caption is one the exam may rewrite: it is painted by the
    // program and tells assistive technology of each change.
    if (control.colour == ColourRole::RedOnFace) {
        return new CaptionLabel(qText(control.text), fontFor(control.font), parent);
    }
    auto* label = new QLabel(qText(control.text), parent);
    label->setFont(fontFor(control.font));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColours(label, black);
    return label;
}

QWidget* makeEditBox(const ControlDescription& control, QWidget* parent) {
    auto* edit = new SettingEdit(qText(control.text), parent);
    edit->setFont(fontFor(control.font));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // QLineEdit otherwise cuts text at its default maximum length; int's maximum lifts that cap.
    edit->setMaxLength(std::numeric_limits<int>::max());
    // Red on white while the box takes input; a locked box keeps the
    // platform's disabled colours, so that it looks locked.
    QPalette palette = edit->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, white);
        palette.setColor(group, QPalette::Text, red);
    }
    edit->setPalette(palette);
    // Puts the caret at the start, so a text longer than the box shows its beginning.
    edit->setCursorPosition(0);
    return edit;
}

QWidget* makeButton(const ControlDescription& control, QWidget* parent) {
    auto* button = new QPushButton(qText(control.text), parent);
    button->setFont(fontFor(control.font));
    // A QDialog would make every push button default on focus, so that
    // Enter clicked it; Enter presses nothing in either window.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// PictureBox is reached by leaving the switch rather than by a return inside it, so a kind value
// outside the listed cases also yields a picture box.
QWidget* makeControl(const ControlDescription& control, QWidget* parent) {
    switch (control.kind) {
    case ControlKind::Banner:
        return new BannerLabel(qText(control.text), parent);
    case ControlKind::Label:
        return makeLabel(control, parent);
    case ControlKind::TransparentLabel:
        return new TransparentLabel(qText(control.text), fontFor(control.font), parent);
    case ControlKind::GroupBox: {
        auto* box = new GroupBox(qText(control.text), parent);
        box->setFont(fontFor(control.font));
        setTextColours(box, black);
        return box;
    }
    case ControlKind::EditBox:
        return makeEditBox(control, parent);
    case ControlKind::RadioButton: {
        auto* radio = new AnnouncerRadio(qText(control.text), parent);
        radio->setFont(fontFor(control.font));
        setTextColours(radio, black);
        return radio;
    }
    case ControlKind::PushButton:
        return makeButton(control, parent);
    case ControlKind::PictureBox:
        break;
    }
    return new PictureBox(loadPicture(), parent);
}

} // namespace

BuiltControls::BuiltControls(const WindowDescription& description, QWidget& client)
    : m_description(description) {
    m_widgets.reserve(description.controls.size());
    for (const ControlDescription& control : description.controls) {
        // A parent must come earlier in the description than its children: it is looked up in
        // m_widgets, which holds only the controls made so far, and at() throws std::out_of_range
        // for an index not yet filled.
        QWidget* parent = control.parent.empty() ? &client : widget(control.parent);
        QWidget* made = makeControl(control, parent);
        made->setObjectName(qText(control.name));
        if (!control.accessibleName.empty()) {
            made->setAccessibleName(qText(control.accessibleName));
        }
        const LayoutRect& place = control.place;
        // setGeometry works in the parent's coordinates, so a control inside a group box is placed
        // relative to that box.
        made->setGeometry(place.x, place.y, place.width, place.height);
        m_widgets.push_back(made);
    }
}

// Returns the widget at the name's index in the description; only a reference to the description
// is kept, so it has to outlive this object.
QWidget* BuiltControls::widget(std::u16string_view name) const {
    return m_widgets.at(m_description.indexOf(name));
}

} // namespace kestrava
