// Starts the clip player as the program does and drives it through the
// commands of PlayerCommands.h (play, stop, live, quit; quit returns 0 from
// the program's entry point, with whatever still plays left to the exit),
// and two of its own:
//   exit N      ends the process with exit code N the way the program
//               ends it
//   held N MS   suspends the player thread, starts the N-th clip, and
//               resumes the thread MS milliseconds later, as a loaded system
//               may hold it; answers "held RESULT"
#include "audio/ClipPlayer.h"
#include "audio/ClipPlayerExit.h"
#include "audio/ClipPlayerStart.h"
#include "tests/windows/probes/PlayerCommands.h"

#include <cstdio>
#include <set>
#include <windows.h>

// After windows.h, whose types it uses.
#include <tlhelp32.h>

using namespace kestrava;

namespace {

std::set<DWORD> threadsOfThisProcess() {
    std::set<DWORD> threads;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) {
            threads.insert(entry.th32ThreadID);
        }
    }
    CloseHandle(snapshot);
    return threads;
}

} // namespace

int wmain() {
    // As the program does at start-up; the one thread it starts is the
    // player's.
    const std::set<DWORD> before = threadsOfThisProcess();
    startClipPlayer(nullptr);
    std::set<DWORD> started = threadsOfThisProcess();
    for (const DWORD thread : before) {
        started.erase(thread);
    }
    const HANDLE player =
        started.size() == 1 ? OpenThread(THREAD_SUSPEND_RESUME, FALSE, *started.begin()) : nullptr;
    auto commands = probe::playerCommands({&playClip, &stopAllClips, [] {
                                               return static_cast<unsigned>(livePlaybackCount());
                                           }});
    commands.push_back(
        {"held", [player](const char* rest) {
             int clip = 0;
             unsigned milliseconds = 0;
             if (player == nullptr || std::sscanf(rest, "%d %u", &clip, &milliseconds) != 2 ||
                 clip < 0 || clip >= static_cast<int>(allClipIds.size()) ||
                 SuspendThread(player) == static_cast<DWORD>(-1)) {
                 return probe::Answer::Unknown;
             }
             const bool played = playClip(allClipIds[static_cast<std::size_t>(clip)]);
             Sleep(milliseconds);
             ResumeThread(player);
             std::printf("held %d\n", played ? 1 : 0);
             return probe::Answer::Given;
         }});
    commands.push_back({"exit", [](const char* rest) {
                            int code = 0;
                            if (std::sscanf(rest, "%d", &code) != 1) {
                                return probe::Answer::Unknown;
                            }
                            std::fflush(stdout);
                            exitProcessAfterClipPlayer(code);
                        }});
    probe::runCommands(commands);
    return 0;
}
