#pragma once

class QWidget;

namespace kestrava {

// Runs `work` once, from the event loop, after `window` has been painted
// for the first time and the paint has gone to the screen: for start-up
// work that nothing on the first screen needs and that would otherwise
// compete with it for the processor.
void runAfterFirstPaint(QWidget& window, void (*work)());

} // namespace kestrava
