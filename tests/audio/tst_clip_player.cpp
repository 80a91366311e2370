#include "audio/ClipCatalogue.h"
#include "audio/ClipPlayer.h"
#include "audio/ClipPlayerStart.h"
#include "linux/audio/PulseLibrary.h"
#include "linux/audio/PulsePlayer.h"
#include "tests/support/ClipNames.h"
#include "tests/support/HeldPlayerRows.h"
#include "tests/support/Pactl.h"
#include "tests/support/PulseServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <semaphore.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

using kestrava::ClipId;
using kestrava::test::pactl;
using kestrava::test::PulseServer;
using namespace std::chrono_literals;

namespace {

// Loud: above 1 % of full scale.
constexpr int loudLevel = 328;

// First and one past the last frame whose sample (per `value`) is loud.
template <typename Value>
std::optional<std::pair<std::size_t, std::size_t>>
loudSpan(const std::vector<std::int16_t>& samples, int channels, Value value) {
    std::optional<std::pair<std::size_t, std::size_t>> span;
    for (std::size_t frame = 0; frame * channels < samples.size(); ++frame) {
        if (std::abs(value(&samples[frame * channels])) > loudLevel) {
            if (!span) {
                span = {frame, frame + 1};
            }
            span->second = frame + 1;
        }
    }
    return span;
}

int loudest(const std::int16_t* frame, int channels) {
    int peak = 0;
    for (int c = 0; c < channels; ++c) {
        peak = std::max(peak, std::abs(int(frame[c])));
    }
    return peak;
}

std::vector<std::int16_t> imageSamples(std::span<const std::byte> image) {
    std::vector<std::int16_t> samples((image.size() - 44) / 2);
    std::memcpy(samples.data(), image.data() + 44, samples.size() * 2);
    return samples;
}

int imageChannels(std::span<const std::byte> image) {
    return std::to_integer<int>(image[22]);
}
int imageRate(std::span<const std::byte> image) {
    return std::to_integer<int>(image[24]) | std::to_integer<int>(image[25]) << 8;
}

// Milliseconds between the clip's first and last loud sample.
double loudMs(std::span<const std::byte> image) {
    const int channels = imageChannels(image);
    const auto span = loudSpan(imageSamples(image), channels,
                               [&](const std::int16_t* f) { return loudest(f, channels); });
    return 1000.0 * static_cast<double>(span->second - span->first) / imageRate(image);
}

double framesToMs(std::size_t frames) {
    return 1000.0 * static_cast<double>(frames) / PulseServer::rate;
}

double energy(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (std::int16_t s : samples) {
        sum += double(s) * s;
    }
    return sum;
}

QByteArray imageOf(ClipId clip) {
    const auto image = kestrava::clipImage(clip);
    return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
}

std::span<const std::byte> bytesOf(const QByteArray& image) {
    return {reinterpret_cast<const std::byte*>(image.constData()), std::size_t(image.size())};
}

void putLe32(QByteArray& image, qsizetype offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        image[offset + i] = char(value >> (8 * i));
    }
}

// The canonical image rebuilt with its chunks in the given order; "pad"
// stands for an extra chunk of odd size that a reader must skip.
QByteArray withChunks(const QByteArray& canonical, const QList<QByteArray>& order) {
    QByteArray body = "WAVE";
    for (const QByteArray& chunk : order) {
        if (chunk == "fmt ") {
            body += canonical.mid(12, 24);
        } else if (chunk == "data") {
            body += canonical.mid(36);
        } else {
            body += QByteArray("LIST") + QByteArray("\x03\0\0\0abc\0", 8);
        }
    }
    QByteArray image = "RIFF0000" + body;
    putLe32(image, 4, std::uint32_t(image.size() - 8));
    return image;
}

// The entries of a `pactl list` that belong to this process.
QList<QByteArray> entriesOfThisProcess(const QByteArray& listing) {
    const QByteArray ours = "application.process.id = \"" + QByteArray::number(::getpid()) + '"';
    QList<QByteArray> entries;
    qsizetype start = 0;
    while (start < listing.size()) {
        qsizetype end = listing.indexOf("\n\n", start);
        if (end < 0) {
            end = listing.size();
        }
        const QByteArray entry = listing.mid(start, end - start);
        if (entry.contains(ours)) {
            entries.append(entry);
        }
        start = end + 2;
    }
    return entries;
}

// The header lines ("Sink Input #N") of this process's streams on the
// server: a stream that is opened, or a spare that is used and replaced,
// changes them.
QList<QByteArray> streamsOfThisProcess() {
    QList<QByteArray> headers;
    if (const auto listing = pactl({"list", "sink-inputs"})) {
        for (const QByteArray& entry : entriesOfThisProcess(*listing)) {
            headers.append(entry.trimmed().split('\n').value(0));
        }
    }
    return headers;
}

// Holds the player thread alone, as a system that does not run it for a
// while would: the thread waits inside a signal handler, and the rest of
// the process, playClip included, goes on.
sem_t playerHeld;
sem_t playerReleased;

void holdPlayerThread(int) {
    const int savedErrno = errno;
    sem_post(&playerHeld);
    while (sem_wait(&playerReleased) != 0) {
    }
    errno = savedErrno;
}

class HeldPlayerThread {
public:
    HeldPlayerThread() {
        sem_init(&playerHeld, 0, 0);
        sem_init(&playerReleased, 0, 0);
    }
    HeldPlayerThread(const HeldPlayerThread&) = delete;
    HeldPlayerThread& operator=(const HeldPlayerThread&) = delete;
    ~HeldPlayerThread() { release(); }

    // Returns once the player thread is held; false if it could not be.
    bool hold() {
        pid_t player = 0;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile name(tasks.filePath(task + QStringLiteral("/comm")));
            if (name.open(QIODevice::ReadOnly) &&
                name.readAll().trimmed() == kestrava::PulsePlayer::threadName) {
                player = pid_t(task.toInt());
            }
        }
        struct sigaction action {};
        action.sa_handler = &holdPlayerThread;
        sigemptyset(&action.sa_mask);
        if (player == 0 || ::sigaction(SIGUSR1, &action, nullptr) != 0 ||
            ::syscall(SYS_tgkill, ::getpid(), player, SIGUSR1) != 0) {
            return false;
        }
        timespec limit{};
        ::clock_gettime(CLOCK_REALTIME, &limit);
        limit.tv_sec += 5;
        held_ = sem_timedwait(&playerHeld, &limit) == 0;
        return held_;
    }

    void release() {
        if (std::exchange(held_, false)) {
            sem_post(&playerReleased);
        }
    }

private:
    bool held_ = false;
};

// The first clip of a new program: this test program run again as that
// program, with the clip to ask for in its environment. Started with
// posix_spawn, as the sound servers are: under ThreadSanitizer a child
// started through QProcess here ended the test process as soon as a later
// test started a thread.
class FirstClipChild {
public:
    FirstClipChild() = default;
    FirstClipChild(const FirstClipChild&) = delete;
    FirstClipChild& operator=(const FirstClipChild&) = delete;
    ~FirstClipChild() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Returns once the child has asked for `clip`; false if it did not.
    bool ask(ClipId clip) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::string variable = "KESTRAVA_FIRST_CLIP=" + std::to_string(int(clip));
        std::vector<char*> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            environment.push_back(*entry);
        }
        environment.push_back(variable.data());
        environment.push_back(nullptr);
        char path[] = "/proc/self/exe";
        char* arguments[] = {path, nullptr};
        const int error =
            posix_spawn(&pid_, path, &actions, nullptr, arguments, environment.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (error != 0) {
            pid_ = -1;
            ::close(fds[0]);
            return false;
        }
        std::string line;
        pollfd readable{.fd = fds[0], .events = POLLIN, .revents = 0};
        char c = 0;
        while (::poll(&readable, 1, 10'000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        ::close(fds[0]);
        return line == "asked";
    }

    // The child's exit code, or -1 if it has not ended normally within 10 s.
    int exitCode() {
        for (int i = 0; i < 1000 && pid_ > 0; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
};

} // namespace

class ClipPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void libpulseOpenedOnFirstNeed();
    void serverStartedAfterFirstPlay();
    void eachClipIsHeardWhole_data();
    void eachClipIsHeardWhole();
    void differentClipsMix();
    void sameClipTwiceSoundsTwice();
    void stopAllCutsEverything();
    void images_data();
    void images();
    void noServerIsSilent();
    void serverRestartIsHeardAgain();
    void frozenServerNeverBlocks();
    void heldServer_data();
    void heldServer();
    void frozenServerDropsLateClips_data();
    void frozenServerDropsLateClips();
    // After every test that starts a server again: pactl runs through
    // QProcess, after which ThreadSanitizer refuses the threads that a
    // server's recorder starts.
    void suspendedSinkPlaysWholeClip();
    void heldPlayerDropsStaleClips_data();
    void heldPlayerDropsStaleClips();
    void burstKeepsOneConnection();
    void liveClipsAreBounded();
    void streamsNameTheProgram();
    void exitWhilePlayingEndsCleanly();

private:
    // Plays and returns the recording from just before the call until the
    // playback has ended and the recording has caught up.
    std::vector<std::int16_t> recordWhile(const std::function<void()>& play);
    static bool waitUntilIdle(std::chrono::milliseconds limit = 5s);

    PulseServer server_;
};

void ClipPlayerTest::initTestCase() {
    // The server is started by the first test that needs it: the first
    // test of all plays before there is one.
    qputenv("PULSE_SERVER", server_.address());
}

void ClipPlayerTest::init() {
    const QByteArray test = QTest::currentTestFunction();
    if (!server_.running() && test != "serverStartedAfterFirstPlay" &&
        test != "libpulseOpenedOnFirstNeed") {
        QVERIFY(server_.start());
    }
}

void ClipPlayerTest::cleanup() {
    kestrava::stopAllClips();
    QCOMPARE(kestrava::livePlaybackCount(), 0u);
}

namespace {
bool libpulseMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libpulse.so");
}
} // namespace

// A process that links the player has no libpulse in it until the player
// opens it, and then every function the player calls is there. The first
// clip makes the player here (no server is running yet: it is not heard).
void ClipPlayerTest::libpulseOpenedOnFirstNeed() {
    QVERIFY(!libpulseMapped());
    QVERIFY(kestrava::playClip(ClipId::FiveSecondTone));
    QVERIFY(waitUntilIdle());
    QVERIFY(libpulseMapped());
    const kestrava::PulseLibrary* library = kestrava::pulseLibrary();
    QVERIFY(library != nullptr);
#define KESTRAVA_PULSE_FOUND(name) QVERIFY2(library->name != nullptr, #name);
    KESTRAVA_PULSE_FUNCTIONS(KESTRAVA_PULSE_FOUND)
#undef KESTRAVA_PULSE_FOUND
    QCOMPARE(kestrava::pulseLibrary(), library);
}

bool ClipPlayerTest::waitUntilIdle(std::chrono::milliseconds limit) {
    const auto deadline = PulseServer::Clock::now() + limit;
    while (kestrava::livePlaybackCount() > 0) {
        if (PulseServer::Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::vector<std::int16_t> ClipPlayerTest::recordWhile(const std::function<void()>& play) {
    const std::size_t mark = server_.frameCount();
    play();
    if (!waitUntilIdle() || !server_.catchUp(100ms)) {
        return {};
    }
    return server_.samples(mark, server_.frameCount());
}

void ClipPlayerTest::serverStartedAfterFirstPlay() {
    // A clip that finds no server ...
    QVERIFY(!server_.running());
    QVERIFY(kestrava::playClip(ClipId::StartFemale));
    QVERIFY(waitUntilIdle());
    // ... and one started afterwards is heard from the next clip on.
    QVERIFY(server_.start());
    const auto heard = recordWhile([] { QVERIFY(kestrava::playClip(ClipId::EndMale)); });
    const auto span = loudSpan(heard, 2, [](const std::int16_t* f) { return loudest(f, 2); });
    QVERIFY(span.has_value());
    const double heardMs = framesToMs(span->second - span->first);
    QVERIFY2(std::abs(heardMs - loudMs(kestrava::clipImage(ClipId::EndMale))) <= 20,
             qPrintable(QString::number(heardMs)));
}

void ClipPlayerTest::eachClipIsHeardWhole_data() {
    QTest::addColumn<ClipId>("clip");
    for (ClipId clip : kestrava::allClipIds) {
        kestrava::newClipRow(clip);
    }
}

void ClipPlayerTest::eachClipIsHeardWhole() {
    QFETCH(ClipId, clip);
    const auto image = kestrava::clipImage(clip);
    bool started = false;
    const auto heard = recordWhile([&] { started = kestrava::playClip(clip); });
    QVERIFY(started);
    const auto span = loudSpan(heard, 2, [](const std::int16_t* f) { return loudest(f, 2); });
    QVERIFY(span.has_value());
    const double heardMs = framesToMs(span->second - span->first);
    QVERIFY2(std::abs(heardMs - loudMs(image)) <= 20,
             qPrintable(QStringLiteral("heard %1 ms of %2 ms").arg(heardMs).arg(loudMs(image))));

    // Channels and level as in the image: a mono voice on both sides, the
    // tone's right channel at 0.62 of its left.
    const auto samples = imageSamples(image);
    int imageLeft = 0;
    int heardLeft = 0;
    int heardRight = 0;
    for (std::size_t i = 0; i < samples.size(); i += imageChannels(image)) {
        imageLeft = std::max(imageLeft, std::abs(int(samples[i])));
    }
    for (std::size_t i = 0; i + 1 < heard.size(); i += 2) {
        heardLeft = std::max(heardLeft, std::abs(int(heard[i])));
        heardRight = std::max(heardRight, std::abs(int(heard[i + 1])));
    }
    QVERIFY2(std::abs(heardLeft - imageLeft) < imageLeft / 8,
             qPrintable(QStringLiteral("%1 vs %2").arg(heardLeft).arg(imageLeft)));
    const double ratio = double(heardRight) / heardLeft;
    QVERIFY2(std::abs(ratio - (imageChannels(image) == 2 ? 0.62 : 1.0)) < 0.05,
             qPrintable(QString::number(ratio)));
}

void ClipPlayerTest::differentClipsMix() {
    // The tone's right channel is quieter than its left, the voice's are
    // equal: left minus right therefore hears the tone alone in the mix.
    const auto heard = recordWhile([] {
        QVERIFY(kestrava::playClip(ClipId::StartFemale));
        std::this_thread::sleep_for(100ms);
        QVERIFY(kestrava::playClip(ClipId::FiveSecondTone));
    });
    const auto voice = loudSpan(heard, 2, [](const std::int16_t* f) { return loudest(f, 2); });
    const auto tone =
        loudSpan(heard, 2, [](const std::int16_t* f) { return int(f[0]) - int(f[1]); });
    QVERIFY(voice && tone);
    const double voiceMs = framesToMs(voice->second - voice->first);
    QVERIFY2(std::abs(voiceMs - loudMs(kestrava::clipImage(ClipId::StartFemale))) <= 20,
             qPrintable(QString::number(voiceMs)));
    // The tone's difference signal is 0.38 of its left channel, so it stays
    // loud for less of the fade than the tone itself.
    const double toneMs = framesToMs(tone->second - tone->first);
    QVERIFY2(toneMs > 60 && toneMs < 140, qPrintable(QString::number(toneMs)));
    // Mixed: the tone sounded while the voice went on.
    QVERIFY(tone->first > voice->first && tone->second < voice->second);
}

void ClipPlayerTest::sameClipTwiceSoundsTwice() {
    const auto once = recordWhile([] { QVERIFY(kestrava::playClip(ClipId::StartMale)); });
    const auto twice = recordWhile([] {
        QVERIFY(kestrava::playClip(ClipId::StartMale));
        std::this_thread::sleep_for(300ms);
        QVERIFY(kestrava::playClip(ClipId::StartMale));
    });
    const auto span = loudSpan(twice, 2, [](const std::int16_t* f) { return loudest(f, 2); });
    QVERIFY(span.has_value());
    const double spanMs = framesToMs(span->second - span->first);
    const double clipMs = loudMs(kestrava::clipImage(ClipId::StartMale));
    QVERIFY2(spanMs > clipMs + 250 && spanMs < clipMs + 450, qPrintable(QString::number(spanMs)));
    // Overlapping, not cut: the two copies carry twice the energy of one.
    const double ratio = energy(twice) / energy(once);
    QVERIFY2(ratio > 1.6 && ratio < 2.4, qPrintable(QString::number(ratio)));
}

void ClipPlayerTest::stopAllCutsEverything() {
    const std::size_t mark = server_.frameCount();
    QVERIFY(kestrava::playClip(ClipId::StartFemale));
    QVERIFY(kestrava::playClip(ClipId::EndMale));
    QVERIFY(kestrava::playClip(ClipId::MoveFemale));
    std::this_thread::sleep_for(300ms);
    QCOMPARE(kestrava::livePlaybackCount(), 3u);
    const auto stopped = PulseServer::Clock::now();
    kestrava::stopAllClips();
    QCOMPARE(kestrava::livePlaybackCount(), 0u);
    QVERIFY(server_.catchUp(300ms));

    const auto heard = server_.samples(mark, server_.frameCount());
    const auto span = loudSpan(heard, 2, [](const std::int16_t* f) { return loudest(f, 2); });
    QVERIFY(span.has_value());
    const auto lastLoud = server_.timeOfFrame(mark + span->second - 1);
    const auto afterStop = std::chrono::duration<double, std::milli>(lastLoud - stopped).count();
    QVERIFY2(afterStop > -50 && afterStop <= 50, qPrintable(QString::number(afterStop)));
}

void ClipPlayerTest::images_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("accepted");
    const QByteArray tone = imageOf(ClipId::FiveSecondTone);

    QTest::newRow("35 bytes") << tone.left(35) << false;
    QByteArray notRiff = tone;
    notRiff.replace(0, 4, "RIFX");
    QTest::newRow("not RIFF") << notRiff << false;
    QByteArray notWave = tone;
    notWave.replace(8, 4, "AVI ");
    QTest::newRow("not WAVE") << notWave << false;
    QTest::newRow("no fmt") << withChunks(tone, {"pad", "data"}) << false;
    QTest::newRow("no data") << withChunks(tone, {"fmt ", "pad"}) << false;
    QByteArray emptyData = tone.left(44);
    putLe32(emptyData, 40, 0);
    putLe32(emptyData, 4, 36);
    QTest::newRow("empty data") << emptyData << false;

    QTest::newRow("canonical") << tone << true;
    QTest::newRow("data before fmt") << withChunks(tone, {"data", "fmt "}) << true;
    QTest::newRow("extra chunk before data") << withChunks(tone, {"fmt ", "pad", "data"}) << true;
}

void ClipPlayerTest::images() {
    QFETCH(QByteArray, image);
    QFETCH(bool, accepted);
    bool result = !accepted;
    const auto heard = recordWhile([&] {
        result = kestrava::playClipImage(bytesOf(image));
        // The player keeps its own copy: the caller may scribble over its
        // image at once.
        image.fill('\0');
    });
    QCOMPARE(result, accepted);
    const auto span = loudSpan(heard, 2, [](const std::int16_t* f) { return loudest(f, 2); });
    QCOMPARE(span.has_value(), accepted);
    if (accepted) {
        const double heardMs = framesToMs(span->second - span->first);
        QVERIFY2(std::abs(heardMs - loudMs(kestrava::clipImage(ClipId::FiveSecondTone))) <= 20,
                 qPrintable(QString::number(heardMs)));
    }
}

void ClipPlayerTest::noServerIsSilent() {
    // Everything written to stderr meanwhile lands in a file.
    QTemporaryFile captured;
    QVERIFY(captured.open());
    std::fflush(stderr);
    const int savedStderr = ::dup(STDERR_FILENO);
    ::dup2(captured.handle(), STDERR_FILENO);

    // The player's connection goes with the server, and every clip then
    // tries to connect again.
    server_.stop();
    bool allStarted = true;
    QElapsedTimer slowest;
    qint64 longestMs = 0;
    for (ClipId clip : kestrava::allClipIds) {
        slowest.start();
        allStarted = kestrava::playClip(clip) && allStarted;
        longestMs = std::max(longestMs, slowest.elapsed());
    }
    const bool ended = waitUntilIdle();
    kestrava::stopAllClips();

    std::fflush(stderr);
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);
    QVERIFY(allStarted);
    QVERIFY2(longestMs < 200, qPrintable(QString::number(longestMs)));
    QVERIFY(ended);
    QCOMPARE(captured.readAll(), QByteArray());
}

void ClipPlayerTest::serverRestartIsHeardAgain() {
    QVERIFY(kestrava::playClip(ClipId::StartFemale));
    std::this_thread::sleep_for(200ms);
    server_.stop();
    // The playback ends by itself when its server goes away.
    QVERIFY(waitUntilIdle());
    QVERIFY(kestrava::playClip(ClipId::StartMale));
    QVERIFY(waitUntilIdle());

    QVERIFY(server_.start());
    const auto heard = recordWhile([] { QVERIFY(kestrava::playClip(ClipId::EndFemale)); });
    const auto span = loudSpan(heard, 2, [](const std::int16_t* f) { return loudest(f, 2); });
    QVERIFY(span.has_value());
    const double heardMs = framesToMs(span->second - span->first);
    QVERIFY2(std::abs(heardMs - loudMs(kestrava::clipImage(ClipId::EndFemale))) <= 20,
             qPrintable(QString::number(heardMs)));
}

void ClipPlayerTest::frozenServerNeverBlocks() {
    QVERIFY(kestrava::playClip(ClipId::StartFemale));
    std::this_thread::sleep_for(100ms);
    server_.pause();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i) {
        QVERIFY(kestrava::playClip(ClipId::MoveMale));
    }
    const qint64 playMs = timer.elapsed();
    std::this_thread::sleep_for(300ms);
    QCOMPARE(kestrava::livePlaybackCount(), 4u);
    timer.start();
    kestrava::stopAllClips();
    const qint64 stopMs = timer.elapsed();
    QCOMPARE(kestrava::livePlaybackCount(), 0u);
    server_.resume();
    QVERIFY2(playMs < 200, qPrintable(QString::number(playMs)));
    QVERIFY2(stopMs < 1000, qPrintable(QString::number(stopMs)));

    // The thawed server still plays what comes next.
    QVERIFY(server_.catchUp(100ms));
    const auto heard = recordWhile([] { QVERIFY(kestrava::playClip(ClipId::FiveSecondTone)); });
    QVERIFY(loudSpan(heard, 2, [](const std::int16_t* f) { return loudest(f, 2); }).has_value());
}

void ClipPlayerTest::heldServer_data() {
    QTest::addColumn<ClipId>("clip");
    QTest::addColumn<bool>("firstOfProgram");
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("heard");
    // An announcement may start up to 2 s after its request, a tone only
    // up to 300 ms.
    for (const bool first : {true, false}) {
        for (const int held : {0, 250, 350, 1500, 2500}) {
            for (const ClipId clip : {ClipId::StartFemale, ClipId::FiveSecondTone}) {
                const bool tone = clip == ClipId::FiveSecondTone;
                QTest::addRow("%s clip, %s, held %d ms", first ? "first" : "later",
                              tone ? "tone" : "announcement", held)
                    << clip << first << held << (held < (tone ? 300 : 2000));
            }
        }
    }
}

void ClipPlayerTest::heldServer() {
    QFETCH(ClipId, clip);
    QFETCH(bool, firstOfProgram);
    QFETCH(int, heldMs);
    QFETCH(bool, heard);
    QVERIFY(server_.catchUp(100ms));
    const std::size_t mark = server_.frameCount();
    FirstClipChild child;
    server_.pause();
    PulseServer::Clock::time_point asked;
    if (firstOfProgram) {
        const bool childAsked = child.ask(clip);
        asked = PulseServer::Clock::now();
        if (!childAsked) {
            server_.resume();
            QFAIL("the child did not ask for its clip");
        }
    } else {
        asked = PulseServer::Clock::now();
        QVERIFY(kestrava::playClip(clip));
    }
    std::this_thread::sleep_until(asked + std::chrono::milliseconds(heldMs));
    const auto resumed = PulseServer::Clock::now();
    server_.resume();
    if (firstOfProgram) {
        QCOMPARE(child.exitCode(), 0);
    } else {
        QVERIFY(waitUntilIdle());
    }
    QVERIFY(server_.catchUp(200ms));

    const auto recorded = server_.samples(mark, server_.frameCount());
    const auto span = loudSpan(recorded, 2, [](const std::int16_t* f) { return loudest(f, 2); });
    QCOMPARE(span.has_value(), heard);
    if (heard) {
        // Whole.
        const double heardMs = framesToMs(span->second - span->first);
        QVERIFY2(std::abs(heardMs - loudMs(kestrava::clipImage(clip))) <= 20,
                 qPrintable(QString::number(heardMs)));
        const double afterResume = std::chrono::duration<double, std::milli>(
                                       server_.timeOfFrame(mark + span->first) - resumed)
                                       .count();
        // Promptly once the server thaws (frames right after a thaw are
        // dated early, as the sink catches up on the frozen time).
        QVERIFY2(afterResume < 300, qPrintable(QString::number(afterResume)));
    }
}

void ClipPlayerTest::suspendedSinkPlaysWholeClip() {
    // A sink that takes a second and a half to wake, as a USB, HDMI or
    // Bluetooth device may: the clip starts late and is heard to its end.
    QVERIFY(pactl({"suspend-sink", "kestrava_null", "1"}));
    const std::size_t mark = server_.frameCount();
    QVERIFY(kestrava::playClip(ClipId::StartFemale));
    std::this_thread::sleep_for(1500ms);
    QVERIFY(pactl({"suspend-sink", "kestrava_null", "0"}));
    QVERIFY(waitUntilIdle());
    QVERIFY(server_.catchUp(200ms));
    const auto heard = server_.samples(mark, server_.frameCount());
    const auto span = loudSpan(heard, 2, [](const std::int16_t* f) { return loudest(f, 2); });
    QVERIFY(span.has_value());
    const double heardMs = framesToMs(span->second - span->first);
    QVERIFY2(std::abs(heardMs - loudMs(kestrava::clipImage(ClipId::StartFemale))) <= 20,
             qPrintable(QString::number(heardMs)));
}

void ClipPlayerTest::frozenServerDropsLateClips_data() {
    QTest::addColumn<bool>("connected");
    QTest::newRow("connected before the freeze") << true;
    QTest::newRow("connecting during the freeze") << false;
}

void ClipPlayerTest::frozenServerDropsLateClips() {
    QFETCH(bool, connected);
    if (connected) {
        QVERIFY(kestrava::playClip(ClipId::FiveSecondTone));
        QVERIFY(waitUntilIdle());
    } else {
        // A new server: the player's connection is gone, and the first clip
        // asked for during the freeze has to connect.
        server_.stop();
        QVERIFY(server_.start());
    }
    QVERIFY(server_.catchUp(100ms));
    const std::size_t mark = server_.frameCount();

    // An eight-second freeze. The table-change announcements asked for in
    // its first six seconds are more than 2 s old when it ends and must
    // never be heard; the end announcement asked for a second before it
    // ends is heard late, and whole.
    server_.pause();
    const auto frozen = PulseServer::Clock::now();
    for (int second = 0; second < 6; ++second) {
        std::this_thread::sleep_until(frozen + second * 1s);
        QVERIFY(kestrava::playClip(ClipId::MoveMale));
    }
    std::this_thread::sleep_until(frozen + 7s);
    QVERIFY(kestrava::playClip(ClipId::EndFemale));
    std::this_thread::sleep_until(frozen + 8s);
    server_.resume();
    const auto asked = PulseServer::Clock::now();
    QVERIFY(kestrava::playClip(ClipId::FiveSecondTone));
    QVERIFY(waitUntilIdle());
    QVERIFY(server_.catchUp(200ms));
    const auto heard = server_.samples(mark, server_.frameCount());

    // The voice is the same on both sides and the tone's right channel is
    // 0.62 of its left: right minus 0.62 left hears the voice alone, left
    // minus right the tone alone.
    const auto voice = loudSpan(
        heard, 2, [](const std::int16_t* f) { return int(std::lround(f[1] - 0.62 * f[0])); });
    QVERIFY(voice.has_value());
    const double voiceMs = framesToMs(voice->second - voice->first);
    // The end announcement alone, as that difference hears it (751 ms; a
    // table change, 845 ms, would be longer).
    const auto endFemale = kestrava::clipImage(ClipId::EndFemale);
    const auto alone = loudSpan(imageSamples(endFemale), 1, [](const std::int16_t* f) {
        return int(std::lround(f[0] * (1 - 0.62)));
    });
    const double aloneMs = 1000.0 * double(alone->second - alone->first) / imageRate(endFemale);
    QVERIFY2(std::abs(voiceMs - aloneMs) <= 20,
             qPrintable(QStringLiteral("%1 ms of voice, not the end announcement's %2 ms")
                            .arg(voiceMs)
                            .arg(aloneMs)));
    const double voiceAfterResume =
        std::chrono::duration<double, std::milli>(server_.timeOfFrame(mark + voice->first) - asked)
            .count();
    // Promptly once the server thaws. The sink catches up on the frozen
    // time at once, so the frames right after the thaw are dated early.
    QVERIFY2(voiceAfterResume < 300, qPrintable(QString::number(voiceAfterResume)));

    // The clip asked for after the resume is heard whole, and on time.
    const auto tone =
        loudSpan(heard, 2, [](const std::int16_t* f) { return int(f[0]) - int(f[1]); });
    QVERIFY(tone.has_value());
    const double lateMs =
        std::chrono::duration<double, std::milli>(server_.timeOfFrame(mark + tone->first) - asked)
            .count();
    QVERIFY2(lateMs < 250, qPrintable(QString::number(lateMs)));
}

// The player thread held between a request and its taking, as a loaded
// system may hold it: a clip past its start deadline by the time the player
// takes it is dropped there, never heard and never sent to the server; one
// still in time is heard.
void ClipPlayerTest::heldPlayerDropsStaleClips_data() {
    kestrava::test::addHeldPlayerRows();
}

void ClipPlayerTest::heldPlayerDropsStaleClips() {
    QFETCH(ClipId, clip);
    QFETCH(int, heldMs);
    QFETCH(bool, heard);
    // Connected, and its spare streams, one for the voices and one for the
    // tone, open again after the clip that used one.
    QVERIFY(!recordWhile([] { QVERIFY(kestrava::playClip(ClipId::FiveSecondTone)); }).empty());
    QVERIFY(QTest::qWaitFor([] { return streamsOfThisProcess().size() == 2; }, 5000));
    const QList<QByteArray> streamsBefore = streamsOfThisProcess();
    QVERIFY(server_.catchUp(100ms));
    const std::size_t mark = server_.frameCount();

    HeldPlayerThread player;
    QVERIFY(player.hold());
    QVERIFY(kestrava::playClip(clip));
    std::this_thread::sleep_for(std::chrono::milliseconds(heldMs));
    player.release();
    QVERIFY(waitUntilIdle());
    QVERIFY(server_.catchUp(200ms));

    const auto recorded = server_.samples(mark, server_.frameCount());
    const auto span = loudSpan(recorded, 2, [](const std::int16_t* f) { return loudest(f, 2); });
    QCOMPARE(span.has_value(), heard);
    if (!heard) {
        QCOMPARE(streamsOfThisProcess(), streamsBefore);
    }
}

void ClipPlayerTest::burstKeepsOneConnection() {
    // Someone clicks an audition button 150 times within two seconds, while
    // pactl keeps watching the server from a shell loop: how many
    // connections this process holds, how many streams, and whether another
    // client still gets in. Each round ends with "@round"; a refused pactl
    // leaves "@refused".
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString stop = dir.filePath(QStringLiteral("stop"));
    QProcess watcher;
    watcher.setStandardOutputFile(dir.filePath(QStringLiteral("rounds")));
    watcher.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("while [ ! -e \"$1\" ]; do"
                                  "  pactl list clients || echo @refused; echo @split;"
                                  "  pactl list sink-inputs || echo @refused; echo @split;"
                                  "  pactl info >/dev/null || echo @refused; echo @round;"
                                  " done"),
                   QStringLiteral("watch"), stop});
    QVERIFY(watcher.waitForStarted());
    std::this_thread::sleep_for(100ms);
    const auto start = PulseServer::Clock::now();
    for (int i = 0; i < 150; ++i) {
        kestrava::playClip(kestrava::allClipIds[std::size_t(i) % kestrava::allClipIds.size()]);
        std::this_thread::sleep_until(start + i * 13ms);
    }
    std::this_thread::sleep_for(300ms);
    QFile(stop).open(QIODevice::WriteOnly);
    QVERIFY(watcher.waitForFinished(10'000));

    QFile file(dir.filePath(QStringLiteral("rounds")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rounds = file.readAll();
    QCOMPARE(rounds.count("@refused"), 0);
    qsizetype mostConnections = 0;
    qsizetype mostStreams = 0;
    int complete = 0;
    const QList<QByteArray> parts = rounds.split('\n');
    QByteArray section;
    int sectionIndex = 0;
    for (const QByteArray& line : parts) {
        if (line == "@split" || line == "@round") {
            const auto ours = entriesOfThisProcess(section).size();
            if (sectionIndex == 0) {
                mostConnections = std::max(mostConnections, ours);
            } else if (sectionIndex == 1) {
                mostStreams = std::max(mostStreams, ours);
            }
            sectionIndex = line == "@round" ? 0 : sectionIndex + 1;
            complete += line == "@round" ? 1 : 0;
            section.clear();
        } else {
            section += line + '\n';
        }
    }
    QVERIFY2(complete >= 5, qPrintable(QString::number(complete)));
    QCOMPARE(mostConnections, 1);
    // At most 16 clips, and the two spare streams.
    QVERIFY2(mostStreams >= 1 && mostStreams <= qsizetype(18),
             qPrintable(QString::number(mostStreams)));
}

void ClipPlayerTest::liveClipsAreBounded() {
    // Twenty clips at once: sixteen are taken, the rest dropped, yet every
    // call accepts its image.
    for (int i = 0; i < 20; ++i) {
        QVERIFY(kestrava::playClip(ClipId::StartFemale));
    }
    QCOMPARE(kestrava::livePlaybackCount(), 16u);
    QVERIFY(waitUntilIdle());
    // Room again once they have ended.
    const auto heard = recordWhile([] { QVERIFY(kestrava::playClip(ClipId::FiveSecondTone)); });
    QVERIFY(loudSpan(heard, 2, [](const std::int16_t* f) { return loudest(f, 2); }).has_value());
}

void ClipPlayerTest::streamsNameTheProgram() {
    QVERIFY(kestrava::playClip(ClipId::StartFemale));
    std::this_thread::sleep_for(200ms);
    const auto clients = pactl({"list", "clients"});
    const auto streams = pactl({"list", "sink-inputs"});
    QVERIFY(clients && streams);
    const auto client = entriesOfThisProcess(*clients);
    auto named = entriesOfThisProcess(*streams);
    QCOMPARE(client.size(), 1);
    // The clip's stream, and the spare ones kept corked for the next clips:
    // one for the voices and one for the tone.
    const auto playing = std::count_if(named.begin(), named.end(), [](const QByteArray& entry) {
        return entry.contains("Corked: no");
    });
    QCOMPARE(playing, 1);
    QCOMPARE(named.size(), 3);
    named.append(client.front());
    for (const QByteArray& entry : named) {
        QVERIFY2(entry.contains("application.name = \"Kestrava\""), entry.constData());
        QVERIFY2(entry.contains("application.id = \"kestrava\""), entry.constData());
        QVERIFY2(entry.contains("application.icon_name = \"kestrava\""), entry.constData());
        // Desktops turn the "event" role down with the alert sounds.
        QVERIFY2(!entry.contains("media.role"), entry.constData());
    }
}

void ClipPlayerTest::exitWhilePlayingEndsCleanly() {
    // A child process exits through exit(1) in the middle of a clip, the way
    // Qt's X11 plugin ends the program when the display goes away, without
    // the program's own shut-down: it ends at once with that status, and the
    // clip stops with it.
    const std::size_t mark = server_.frameCount();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRAVA_EXIT_WHILE_PLAYING"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), {});
    QVERIFY(child.waitForFinished(10'000));
    const auto ended = PulseServer::Clock::now();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    QVERIFY(server_.catchUp(300ms));

    const auto heard = server_.samples(mark, server_.frameCount());
    const auto span = loudSpan(heard, 2, [](const std::int16_t* f) { return loudest(f, 2); });
    QVERIFY(span.has_value());
    const double heardMs = framesToMs(span->second - span->first);
    QVERIFY2(heardMs < loudMs(kestrava::clipImage(ClipId::StartFemale)) - 200,
             qPrintable(QString::number(heardMs)));
    const auto lastLoud = server_.timeOfFrame(mark + span->second - 1);
    const auto afterExit = std::chrono::duration<double, std::milli>(lastLoud - ended).count();
    QVERIFY2(afterExit <= 50, qPrintable(QString::number(afterExit)));
}

int main(int argc, char** argv) {
    // The child of heldServer: a program that starts its player at
    // start-up and at once asks for its first clip.
    if (qEnvironmentVariableIsSet("KESTRAVA_FIRST_CLIP")) {
        kestrava::startClipPlayer(nullptr);
        if (!kestrava::playClip(ClipId(qEnvironmentVariableIntValue("KESTRAVA_FIRST_CLIP")))) {
            return 1;
        }
        std::puts("asked");
        std::fflush(stdout);
        while (kestrava::livePlaybackCount() > 0) {
            std::this_thread::sleep_for(5ms);
        }
        return 0;
    }
    // The child of exitWhilePlayingEndsCleanly.
    if (qEnvironmentVariableIsSet("KESTRAVA_EXIT_WHILE_PLAYING")) {
        kestrava::playClip(ClipId::StartFemale);
        std::this_thread::sleep_for(300ms);
        std::exit(1);
    }
    ClipPlayerTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_clip_player.moc"
