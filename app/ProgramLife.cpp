#include "app/ProgramLife.h"

#include "app/EventGate.h"
#include "app/FailureMessage.h"
#include "app/ShutdownList.h"

#include <cfenv>
#include <cstdlib>
#include <utility>

namespace kestrava {

namespace {

// Enough for the box, its icon and its nested event loop, freed just before
// the box is built. Left untouched, it costs address space, not memory.
constexpr std::size_t reserveSize = 512 * 1024;

// For the player's failure handler and the work after the first paint,
// which the player and the face call as plain functions.
ProgramLife* currentLife = nullptr;

} // namespace

ProgramLife::ProgramLife(ProgramFace& face, FatalReport& report) : m_face(face), m_report(report) {
    currentLife = this;
}

int ProgramLife::run() {
    // Everything from here on is inside the handler: a failure before the
    // window layer exists (no memory for the reserve, no thread for a probe)
    // ends with its text on stderr and -1, not in std::terminate.
    try {
        prepareFatalPath();
        m_face.prepareWindowLayer();
        std::fesetenv(FE_DFL_ENV);
        m_face.showMainWindow();
        // No clip can be asked for before the window is there. Started
        // earlier, the player thread would load and connect to the audio
        // stack while the window is built, taking the processor from it.
        m_face.afterFirstPaint(startCurrentClipPlayer);
        runEventLoop();
    } catch (...) {
        // Start-up, outside any event: nothing to return to.
        const FailureMessage message = failureInFlight();
        reportFatalError(message.text());
    }
    return 0;
}

void ProgramLife::runEventLoop() {
    if (!m_face.windowShown()) {
        reportFatalError(mainWindowNotCreatedMessage);
    }
    m_face.runEventLoop();
}

void ProgramLife::exit(int exitCode) {
    shutDown(exitCode);
    endProcess(exitCode);
}

void ProgramLife::shutDown(int exitCode) {
    shutEventGate();
    m_face.destroyWindows();
    shutdownList().run();
    m_face.releaseWindowLayer(exitCode);
}

void ProgramLife::prepareFatalPath() {
    m_report.prepare(reserveSize);
    m_face.noteBoxThread();
}

void ProgramLife::startClipPlayer() {
    m_face.makePlayerFailureWake(onPlayerFailureWoken);
    m_face.startClipPlayer(onPlayerFailure);
}

void ProgramLife::reportFatalError(std::u16string_view message) {
    if (!takeFailure(message, siteHere(FailureSite::Program))) {
        // Left behind the box that is up, with nothing to return to.
        endWithoutBox();
    }
    showBoxAndExit();
}

void ProgramLife::reportFailureInFlight(FailureSite site) {
    const FailureMessage message = failureInFlight();
    if (takeFailure(message.text(), siteHere(site))) {
        showBoxAndExit();
    }
}

FailureSite ProgramLife::siteHere(FailureSite site) {
    return m_face.boxPossibleHere() ? site : FailureSite::NoBox;
}

bool ProgramLife::takeFailure(std::u16string_view message, FailureSite site) {
    switch (m_report.onFailure(message, site)) {
    case FatalStep::ShowBox:
        return true;
    case FatalStep::LeaveBoxUp:
        return false;
    case FatalStep::EndWithoutBox:
        break;
    }
    endWithoutBox();
}

void ProgramLife::showBoxAndExit() {
    bool shown = false;
    try {
        shown = m_face.showFatalBox(m_report.boxText());
    } catch (...) {
        // Building the box failed; it is told below like a box not shown.
    }
    if (!shown) {
        // The box failing is the report failing: the process ends all the
        // same, the first failure's text on stderr.
        takeFailure({}, FailureSite::Box);
    }
    try {
        shutdownList().clear();
        shutDown(-1);
    } catch (...) {
        // The box has been read; the process ends all the same.
    }
    endProcess(-1);
}

// A face's ends do not return; were one to, the process must end all the
// same, and with the code it was to end with.
void ProgramLife::endProcess(int exitCode) {
    m_face.endProcess(exitCode);
    std::_Exit(exitCode);
}

void ProgramLife::endWithoutBox() {
    m_face.endWithoutBox(m_report.boxText().text());
    std::_Exit(-1);
}

void ProgramLife::startCurrentClipPlayer() {
    currentLife->startClipPlayer();
}

void ProgramLife::onPlayerFailure(std::exception_ptr failure) noexcept {
    if (currentLife->m_playerFailure.put(std::move(failure))) {
        currentLife->m_face.wakeForPlayerFailure();
    }
}

void ProgramLife::onPlayerFailureWoken() {
    const std::exception_ptr failure = currentLife->m_playerFailure.failure();
    if (failure == nullptr) {
        return;
    }
    // Rethrown on this thread, so that it is told and taken as any failure
    // of a handler is.
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        currentLife->reportFailureInFlight();
    }
}

} // namespace kestrava
