#pragma once

class QRadioButton;
class QWidget;

namespace kestrava {

// Clicks `widget` at its centre through the handle of the window it is in,
// so that the click meets modality as a user's does.
void clickThroughWindow(QWidget* widget);
// Clicks `radio` on its indicator, where a user aims, through the handle of
// the window it is in.
void clickIndicator(QRadioButton* radio);

} // namespace kestrava
