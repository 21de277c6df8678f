#pragma once

// What the benchmark programs share: the run of the benchmarks named on the command line
// and the memory of the process.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <chrono>
#include <fstream>
#include <string>
#include <type_traits>

#include <sys/resource.h>

#include "core/EngineLibrary.h"
#include "core/clsOptions.h"

namespace bench {

// The peak resident size of this process so far, in KiB.
inline long peakResidentKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

inline double peakMegabytes()
{
    return double(peakResidentKb()) / 1024.0;
}

// A line "Key:   N kB" of /proc/self/status, in KiB (-1 when it cannot be read).
inline long procStatusKb(const std::string &key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

// The peak resident size of this process image (not of the one it was forked from), in KiB.
inline long highWaterKb()
{
    return procStatusKb("VmHWM:");
}

// Starts the peak over from the present resident size (Linux: clear_refs 5).
inline bool resetHighWater()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    f.flush();
    return f.good();
}

// The resident size of this process now, in KiB (-1 when it cannot be read).
inline long residentKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string key = "VmRSS:";
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

// Fills dir as a program folder: a writable copy of the built user database and, when
// pages is set, the built page files. Gives the path of the user database.
inline QString fillProgramFolder(const QString &dir, bool pages)
{
    const QString app = QStringLiteral(VARNIKOR_APP_DIR);
    const QString user = dir + QStringLiteral("/DB/UserDb.db");
    QDir().mkpath(dir + QStringLiteral("/DB"));
    QFile::copy(app + QStringLiteral("/DB/UserDb.db"), user);
    QFile(user).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (pages) {
        QDir().mkpath(dir + QStringLiteral("/HTML"));
        for (const QString &f : QDir(app + QStringLiteral("/HTML")).entryList(QDir::Files))
            QFile::copy(app + QStringLiteral("/HTML/") + f, dir + QStringLiteral("/HTML/") + f);
    }
    return user;
}

// Widgets draw on the offscreen platform unless QT_QPA_PLATFORM names another one.
inline void offscreenUnlessSet()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The built engine by its full path: the benchmark programs live outside the program
// folder, and under the sanitizers dlopen does not search the program's run path.
inline void useBuiltEngine()
{
    const QString engine = QStringLiteral(VARNIKOR_APP_DIR "/libqorvel.so");
    if (QFileInfo::exists(engine))
        EngineLibrary::Reset(engine);
}

// Runs the benchmarks; the application object must already exist. The options object
// closes its databases at the end, while the engine is still there.
inline int runBenchmarks(int &argc, char **argv)
{
    useBuiltEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ModStaticOptions::Release();
    return 0;
}

// The milliseconds both sides of a ratio took in all: each runs once in every iteration,
// the order changing every iteration, so that neither side always runs first. A side that
// returns a double times itself (the seconds of the part that counts, its set-up left out).
struct InTurn {
    double oursMs = 0;
    double theirsMs = 0;
};

// The same; tidyOurs runs untimed right after each run of ours (closing what it opened).
template <class Ours, class Theirs, class Tidy>
InTurn timeInTurn(benchmark::State &state, Ours &&runOurs, Theirs &&runTheirs, Tidy &&tidyOurs)
{
    using Steady = std::chrono::steady_clock;
    InTurn t;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool ours = (k == 0) == oursFirst;
            auto run = [&](auto &side) {
                const auto t0 = Steady::now();
                if constexpr (std::is_same_v<std::invoke_result_t<decltype(side)>, double>) {
                    return side() * 1000.0;
                } else {
                    side();
                    return std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
                }
            };
            const double ms = ours ? run(runOurs) : run(runTheirs);
            (ours ? t.oursMs : t.theirsMs) += ms;
            if (ours)
                tidyOurs();
        }
        oursFirst = !oursFirst;
    }
    return t;
}

template <class Ours, class Theirs>
InTurn timeInTurn(benchmark::State &state, Ours &&runOurs, Theirs &&runTheirs)
{
    return timeInTurn(state, runOurs, runTheirs, [] {});
}

} // namespace bench
