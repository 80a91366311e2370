// The description of the windows (ui/) holds together: names unique in
// their window, every group box made before what stands in it and every
// control inside its parent, Tab cycles and first states that name
// controls able to take them, and an audition table whose buttons stand on
// their row and play every clip but the two announcer samples.
#include "ui/AuditionRow.h"
#include "ui/AuditionWindowDescription.h"
#include "ui/MainWindowDescription.h"

#include <QTest>
#include <set>
#include <stdexcept>

using namespace kestrava;

namespace {

// Only edit boxes, radio buttons and push buttons count as taking the focus; labels and group
// boxes do not, and the cycle checks below rest on exactly this set.
bool takesFocus(ControlKind kind) {
    return kind == ControlKind::EditBox || kind == ControlKind::RadioButton ||
           kind == ControlKind::PushButton;
}

} // namespace

class UiDescriptionTest : public QObject {
    Q_OBJECT

private slots:
    // Each row hands one window description to window(), so the main and audition windows go
    // through the same checks.
    void window_data() {
        QTest::addColumn<const WindowDescription*>("window");
        QTest::newRow("main window") << &mainWindowDescription();
        QTest::newRow("audition window") << &auditionWindowDescription();
    }
    void window() {
        QFETCH(const WindowDescription*, window);
        // Holds the names seen so far in the order the controls are listed; finding a parent here
        // proves its group box was listed earlier.
        std::set<std::u16string_view> made;
        for (const ControlDescription& control : window->controls) {
            QVERIFY2(made.insert(control.name).second, "a layout name used twice");
            QVERIFY(control.place.width > 0 && control.place.height > 0);
            // A control without a parent is placed in window coordinates and must fit inside the
            // window's size.
            if (control.parent.empty()) {
                QVERIFY(control.place.x + control.place.width <= window->width);
                QVERIFY(control.place.y + control.place.height <= window->height);
                continue;
            }
            QVERIFY2(made.contains(control.parent), "a control made before its group box");
            const ControlDescription& box = window->control(control.parent);
            QCOMPARE(box.kind, ControlKind::GroupBox);
            // A child's place is taken relative to its box, so only the box's width and height
            // bound it, not the box's own x and y.
            QVERIFY(control.place.x + control.place.width <= box.place.width);
            QVERIFY(control.place.y + control.place.height <= box.place.height);
        }

        // A failed insert means a name appears twice in the Tab cycle.
        std::set<std::u16string_view> cycle;
        for (const std::u16string_view name : window->tabCycle) {
            QVERIFY(cycle.insert(name).second);
            QVERIFY(takesFocus(window->control(name).kind));
        }
        // Every control that takes the focus is in the cycle.
        for (const ControlDescription& control : window->controls) {
            // Together with the loop above, this makes the cycle hold exactly the focus-taking
            // controls: a label in the cycle fails above, and a push button left out fails here.
            QCOMPARE(cycle.contains(control.name), takesFocus(control.kind));
        }
        QVERIFY(cycle.contains(window->firstFocus));
        // An empty firstChecked means no radio button starts checked, so there is nothing to
        // check.
        if (!window->firstChecked.empty()) {
            QCOMPARE(window->control(window->firstChecked).kind, ControlKind::RadioButton);
        }
        // Looking up a name that the window does not hold must throw std::out_of_range.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, window->indexOf(u"无此控件"));
    }

    void auditionRows() {
        const WindowDescription& window = auditionWindowDescription();
        std::set<ClipId> played;
        for (const AuditionRow& row : kestrava::auditionRows()) {
            const ControlDescription& caption = window.control(row.caption);
            QCOMPARE(caption.kind, ControlKind::Label);
            // Both buttons of the row go through the same checks, each paired with its own clip:
            // it must be a push button on the caption's y, and clipOfButton must map it to that
            // clip.
            for (const auto& [button, clip] : {std::pair{row.femaleButton, row.femaleClip},
                                               std::pair{row.maleButton, row.maleClip}}) {
                const ControlDescription& described = window.control(button);
                QCOMPARE(described.kind, ControlKind::PushButton);
                QCOMPARE(described.place.y, caption.place.y);
                QCOMPARE(clipOfButton(button), std::optional<ClipId>(clip));
                played.insert(clip);
            }
            // The female button must stand to the left of the caption and the male button to its
            // right.
            QVERIFY(window.control(row.femaleButton).place.x < caption.place.x);
            QVERIFY(window.control(row.maleButton).place.x > caption.place.x);
        }
        // The two announcer samples, FemaleSelected and MaleSelected, must be played by no button,
        // and every other clip by at least one.
        for (const ClipId clip : allClipIds) {
            const bool sample = clip == ClipId::FemaleSelected || clip == ClipId::MaleSelected;
            QCOMPARE(played.contains(clip), !sample);
        }
        // The back button plays nothing, so clipOfButton must give no clip for it.
        QCOMPARE(clipOfButton(auditionWindowNames::backButton), std::nullopt);
    }
};

// Runs without a GUI application object, since the tests only read description data.
QTEST_GUILESS_MAIN(UiDescriptionTest)
#include "tst_ui_description.moc"
