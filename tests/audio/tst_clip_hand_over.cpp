// The clip player's shared half, without a sound output: the hand-over
// between the callers and a player thread played by the test, the start
// deadline of each clip, what a player drops as stale, and how its failure
// reaches the user-interface thread.
#include "audio/ClipHandOver.h"
#include "audio/PlayerFailureHandOff.h"
#include "audio/StaleClip.h"
#include "audio/StartDeadline.h"
#include "tests/support/ClipNames.h"

#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using kestrava::ClipHandOver;
using kestrava::ClipId;
using kestrava::ClipRequest;
using Clock = std::chrono::steady_clock;

namespace {

// Requests for memory made on this thread, counted by the replaced
// operator new below.
thread_local std::size_t heapRequests = 0;

class CountingWake final : public kestrava::PlayerWake {
public:
    void wake() noexcept override { ++m_count; }
    int count() const { return m_count.load(); }

private:
    std::atomic<int> m_count = 0;
};

constexpr kestrava::ClipFormat toneFormat{
    .formatTag = 1, .channels = 2, .sampleRate = 44100, .bitsPerSample = 16};
constexpr std::size_t spareRoom = 4096;

std::vector<std::byte> samplesOf(std::size_t size, unsigned char fill) {
    return std::vector<std::byte>(size, std::byte{fill});
}

// What a player does with a clip it has taken: plays it to the end, handing
// its request and its buffer back.
void playToEnd(ClipHandOver& handOver, ClipHandOver::Intake intake) {
    std::vector<std::vector<std::byte>> playing;
    for (ClipRequest& request : intake.requests) {
        playing.push_back(std::move(request.samples));
    }
    handOver.taken(std::move(intake.requests), 0);
    for (auto& samples : playing) {
        handOver.ended(std::move(samples));
    }
}

} // namespace

void* operator new(std::size_t bytes) {
    ++heapRequests;
    if (void* memory = std::malloc(bytes == 0 ? 1 : bytes)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

class ClipHandOverTest : public QObject {
    Q_OBJECT

private slots:
    void startDeadline_data();
    void startDeadline();
    void stale_data();
    void stale();
    void handOver_data();
    void handOver();
    void heapOfAPush_data();
    void heapOfAPush();
    void cut_data();
    void cut();
    void close_data();
    void close();
    void failureHandOff_data();
    void failureHandOff();
};

void ClipHandOverTest::startDeadline_data() {
    QTest::addColumn<ClipId>("clip");
    QTest::addColumn<int>("deadlineMs");
    for (const ClipId clip : kestrava::allClipIds) {
        kestrava::newClipRow(clip) << (clip == ClipId::FiveSecondTone ? 300 : 2000);
    }
}

void ClipHandOverTest::startDeadline() {
    QFETCH(ClipId, clip);
    QFETCH(int, deadlineMs);
    QCOMPARE(kestrava::startDeadline(clip).count(), deadlineMs);
}

// A clip asked for at 0 with a 300 ms start deadline, 132 ms long when
// heard.
void ClipHandOverTest::stale_data() {
    QTest::addColumn<int>("heardAtMs"); // -1: not heard
    QTest::addColumn<int>("nowMs");
    QTest::addColumn<int>("staleAfterMs");
    QTest::addColumn<bool>("stale");
    QTest::newRow("unheard, just asked for") << -1 << 0 << 300 << false;
    QTest::newRow("unheard, at its deadline") << -1 << 300 << 300 << false;
    QTest::newRow("unheard, past its deadline") << -1 << 301 << 300 << true;
    QTest::newRow("unheard, after a long stall") << -1 << 8000 << 300 << true;
    QTest::newRow("heard at once, playing") << 0 << 100 << 1132 << false;
    QTest::newRow("heard late, past the start deadline") << 250 << 400 << 1382 << false;
    QTest::newRow("heard, stalled within the limit") << 0 << 1132 << 1132 << false;
    QTest::newRow("heard, stalled beyond the limit") << 0 << 1133 << 1132 << true;
}

void ClipHandOverTest::stale() {
    QFETCH(int, heardAtMs);
    QFETCH(int, nowMs);
    QFETCH(int, staleAfterMs);
    QFETCH(bool, stale);
    const auto asked = Clock::now();
    ClipRequest request;
    request.requested = asked;
    request.startDeadline = 300ms;
    const auto heard =
        heardAtMs < 0 ? std::nullopt : std::optional(asked + std::chrono::milliseconds(heardAtMs));
    const auto length = std::chrono::milliseconds(132);
    QCOMPARE((kestrava::staleAfter(request, heard, length) - asked).count(),
             std::chrono::nanoseconds(std::chrono::milliseconds(staleAfterMs)).count());
    QCOMPARE(kestrava::isStale(request, heard, length, asked + std::chrono::milliseconds(nowMs)),
             stale);
}

// Pushes, some after the player has taken and ended earlier ones: what the
// player takes, with which serials, and how many are live.
void ClipHandOverTest::handOver_data() {
    QTest::addColumn<int>("pushes");
    QTest::addColumn<int>("playedFirst"); // pushed, taken and ended before
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("firstSerial");
    QTest::newRow("one clip") << 1 << 0 << 1 << 1;
    QTest::newRow("up to the bound") << 16 << 0 << 16 << 1;
    QTest::newRow("beyond the bound") << 20 << 0 << 16 << 1;
    QTest::newRow("beyond the bound after clips have ended") << 20 << 5 << 16 << 6;
}

void ClipHandOverTest::handOver() {
    QFETCH(int, pushes);
    QFETCH(int, playedFirst);
    QFETCH(int, taken);
    QFETCH(int, firstSerial);
    static_assert(ClipHandOver::liveBound == 16);
    CountingWake wake;
    ClipHandOver handOver(spareRoom, wake);
    for (int i = 0; i < playedFirst; ++i) {
        handOver.push(toneFormat, samplesOf(100, 0), 300ms);
    }
    playToEnd(handOver, handOver.take());
    QCOMPARE(handOver.liveCount(), 0u);

    const auto before = Clock::now();
    for (int i = 0; i < pushes; ++i) {
        const auto samples = samplesOf(10 + i, static_cast<unsigned char>(i));
        handOver.push(toneFormat, samples, i % 2 == 0 ? 300ms : 2000ms);
    }
    QCOMPARE(handOver.liveCount(), std::size_t(taken));
    // One wake for each clip handed over, none for one refused.
    QCOMPARE(wake.count(), playedFirst + taken);

    ClipHandOver::Intake intake = handOver.take();
    QCOMPARE(intake.requests.size(), std::size_t(taken));
    QVERIFY(!intake.closing);
    int i = 0;
    for (const ClipRequest& request : intake.requests) {
        QCOMPARE(request.serial, std::uint64_t(firstSerial + i));
        QCOMPARE(request.samples, samplesOf(10 + i, static_cast<unsigned char>(i)));
        QCOMPARE(request.format.channels, toneFormat.channels);
        QCOMPARE(request.format.sampleRate, toneFormat.sampleRate);
        QCOMPARE(request.startDeadline.count(), i % 2 == 0 ? 300 : 2000);
        QVERIFY(request.requested >= before);
        ++i;
    }
    QVERIFY(handOver.take().requests.empty());
    // Dropped unplayed, they are no longer live.
    handOver.taken(std::move(intake.requests), std::size_t(taken));
    QCOMPARE(handOver.liveCount(), 0u);
}

// What a caller's push asks of the heap, counted on the caller's thread.
void ClipHandOverTest::heapOfAPush_data() {
    QTest::addColumn<bool>("sparesMade");
    QTest::addColumn<int>("sampleBytes");
    QTest::addColumn<int>("inFlight"); // clips taken and still playing
    QTest::addColumn<bool>("allocates");
    // A clip played before the spares were made, whose buffer comes back
    // once they are: 0 for none.
    QTest::addColumn<int>("earlyClipBytes");
    QTest::newRow("before the spares are made") << false << 1000 << 0 << true << 0;
    QTest::newRow("spares made") << true << 1000 << 0 << false << 0;
    QTest::newRow("spares made, the longest clip") << true << int(spareRoom) << 0 << false << 0;
    QTest::newRow("spares made, one bound's worth of clips playing")
        << true << 1000 << int(ClipHandOver::liveBound) - 1 << false << 0;
    QTest::newRow("samples beyond the spare room") << true << int(spareRoom) + 1 << 0 << true << 0;
    QTest::newRow("the longest clip after a short early one has ended")
        << true << int(spareRoom) << 1 << false << 100;
}

void ClipHandOverTest::heapOfAPush() {
    QFETCH(bool, sparesMade);
    QFETCH(int, sampleBytes);
    QFETCH(int, inFlight);
    QFETCH(bool, allocates);
    QFETCH(int, earlyClipBytes);
    CountingWake wake;
    ClipHandOver handOver(spareRoom, wake);
    std::vector<std::byte> earlyBuffer;
    if (earlyClipBytes > 0) {
        handOver.push(toneFormat, samplesOf(std::size_t(earlyClipBytes), 3), 300ms);
        ClipHandOver::Intake early = handOver.take();
        earlyBuffer = std::move(early.requests.front().samples);
        handOver.taken(std::move(early.requests), 0);
    }
    if (sparesMade) {
        handOver.makeSpares();
    }
    const auto samples = samplesOf(std::size_t(sampleBytes), 7);
    // Clips taken and playing, their requests handed back, their buffers
    // not yet.
    for (int i = 0; i < inFlight; ++i) {
        handOver.push(toneFormat, samples, 300ms);
    }
    ClipHandOver::Intake playing = handOver.take();
    std::vector<std::vector<std::byte>> buffers;
    for (ClipRequest& request : playing.requests) {
        buffers.push_back(std::move(request.samples));
    }
    handOver.taken(std::move(playing.requests), 0);
    // Back once a clip in flight has taken a spare's place.
    if (earlyClipBytes > 0) {
        handOver.ended(std::move(earlyBuffer));
    }

    const std::size_t before = heapRequests;
    handOver.push(toneFormat, samples, 300ms);
    const std::size_t requests = heapRequests - before;
    QCOMPARE(requests > 0, allocates);
    QCOMPARE(handOver.liveCount(), std::size_t(inFlight) + 1);
    QCOMPARE(handOver.take().requests.front().samples, samples);
}

// A cut waits for the player to answer, at most cutWaitLimit, and not at
// all when nothing is live or the player has stopped.
void ClipHandOverTest::cut_data() {
    QTest::addColumn<int>("live");
    QTest::addColumn<QString>("player");
    QTest::addColumn<bool>("waitsForTheLimit");
    QTest::newRow("nothing live") << 0 << QStringLiteral("silent") << false;
    QTest::newRow("player answers") << 2 << QStringLiteral("answers") << false;
    QTest::newRow("player held") << 2 << QStringLiteral("silent") << true;
    QTest::newRow("player stopped") << 2 << QStringLiteral("stopped") << false;
}

void ClipHandOverTest::cut() {
    QFETCH(int, live);
    QFETCH(QString, player);
    QFETCH(bool, waitsForTheLimit);
    CountingWake wake;
    ClipHandOver handOver(spareRoom, wake);
    for (int i = 0; i < live; ++i) {
        handOver.push(toneFormat, samplesOf(10, 1), 2000ms);
    }
    if (player == QLatin1String("stopped")) {
        handOver.closed();
    }
    // The serial up to which the player was asked to cut.
    std::atomic<std::uint64_t> answered = 0;
    std::jthread answering;
    if (player == QLatin1String("answers")) {
        answering = std::jthread([&](std::stop_token stop) {
            while (!stop.stop_requested()) {
                const std::uint64_t cutUpTo = handOver.take().cutUpTo;
                if (cutUpTo > 0) {
                    answered = cutUpTo;
                    handOver.cutDone(cutUpTo);
                    return;
                }
                std::this_thread::sleep_for(1ms);
            }
        });
    }
    const int wakesBefore = wake.count();
    const auto start = Clock::now();
    handOver.cutAll();
    const auto waited = Clock::now() - start;
    if (waitsForTheLimit) {
        QVERIFY(waited >= ClipHandOver::cutWaitLimit);
        // The window that asked is held half a second, and not much more:
        // a longer limit would freeze it for everyone in the room.
        const auto heldMs = std::chrono::duration_cast<std::chrono::milliseconds>(waited);
        QVERIFY2(
            waited >= 500ms && waited < 500ms + 1500ms,
            qPrintable(QStringLiteral("a held player held the cut %1 ms").arg(heldMs.count())));
        // Late as it is, what that player starts is cut.
        QVERIFY(handOver.isCut(std::uint64_t(live)));
        QVERIFY(!handOver.isCut(std::uint64_t(live) + 1));
    }
    QVERIFY2(waited < 10s, "a cut waits without a bound");
    if (player == QLatin1String("answers")) {
        QCOMPARE(answered.load(), std::uint64_t(live));
    }
    QCOMPARE(wake.count() - wakesBefore, live > 0 && player != QLatin1String("stopped") ? 1 : 0);
}

// Closing: the player is asked to end, callers are refused from then on, and
// the end waits for the player at most its limit.
void ClipHandOverTest::close_data() {
    QTest::addColumn<bool>("playerEnds");
    QTest::newRow("player ends") << true;
    QTest::newRow("player held") << false;
}

void ClipHandOverTest::close() {
    QFETCH(bool, playerEnds);
    CountingWake wake;
    ClipHandOver handOver(spareRoom, wake);
    handOver.push(toneFormat, samplesOf(10, 1), 2000ms);
    handOver.close();
    QCOMPARE(wake.count(), 2);
    handOver.push(toneFormat, samplesOf(10, 1), 2000ms);
    QCOMPARE(wake.count(), 2);
    QCOMPARE(handOver.liveCount(), 1u);
    QVERIFY(handOver.isCut(1));

    std::atomic<bool> sawClosing = false;
    std::jthread player;
    if (playerEnds) {
        player = std::jthread([&] {
            std::this_thread::sleep_for(50ms);
            sawClosing = handOver.take().closing;
            handOver.closed();
        });
    }
    const auto start = Clock::now();
    QCOMPARE(handOver.waitUntilClosed(300ms), playerEnds);
    const auto waited = Clock::now() - start;
    QVERIFY(playerEnds ? waited < 10s : waited >= 300ms);
    if (playerEnds) {
        QVERIFY(sawClosing);
        // What the player had not ended is dropped with it.
        QCOMPARE(handOver.liveCount(), 0u);
    }
}

void ClipHandOverTest::failureHandOff_data() {
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("putsEach");
    QTest::newRow("nothing put") << 0 << 0;
    QTest::newRow("one failure") << 1 << 1;
    QTest::newRow("a second failure after the first") << 1 << 2;
    QTest::newRow("eight threads failing at once") << 8 << 3;
}

// The first failure put is the one the user-interface thread takes, whole;
// only its thread is told to wake it; putting takes nothing from the heap.
void ClipHandOverTest::failureHandOff() {
    QFETCH(int, threads);
    QFETCH(int, putsEach);
    kestrava::PlayerFailureHandOff handOff;
    std::vector<std::exception_ptr> failures;
    for (int i = 0; i < threads * putsEach; ++i) {
        failures.push_back(std::make_exception_ptr(std::runtime_error(std::to_string(i))));
    }
    std::atomic<int> wakers = 0;
    std::atomic<std::size_t> heapOfPuts = 0;
    std::atomic<bool> go = false;
    std::vector<std::thread> failing;
    for (int t = 0; t < threads; ++t) {
        failing.emplace_back([&, t] {
            while (!go.load()) {
            }
            const std::size_t before = heapRequests;
            for (int p = 0; p < putsEach; ++p) {
                if (handOff.put(failures[std::size_t(t * putsEach + p)])) {
                    ++wakers;
                }
            }
            heapOfPuts += heapRequests - before;
        });
    }
    go = true;
    for (std::thread& thread : failing) {
        thread.join();
    }

    QCOMPARE(heapOfPuts.load(), std::size_t{0});
    const std::exception_ptr taken = handOff.failure();
    if (threads == 0) {
        QCOMPARE(wakers.load(), 0);
        QVERIFY(taken == nullptr);
        return;
    }
    QCOMPARE(wakers.load(), 1);
    QVERIFY(taken != nullptr);
    // The first put of some thread, never a later one of the same thread.
    const auto first = std::find(failures.begin(), failures.end(), taken);
    QVERIFY(first != failures.end());
    QCOMPARE(int(first - failures.begin()) % putsEach, 0);
    try {
        std::rethrow_exception(taken);
    } catch (const std::runtime_error& failure) {
        QCOMPARE(std::string(failure.what()), std::to_string(first - failures.begin()));
    }
}

QTEST_APPLESS_MAIN(ClipHandOverTest)
#include "tst_clip_hand_over.moc"
