// SPDX-License-Identifier: MIT
// A full memory (65,536 records, 1 MiB) downloaded in the real download window, offscreen, over the
// program's loader and the emulated library: from the file dialog's answer to the file written.
// Beside it, in the same process, the floor: 128 ticks of a precise 1 ms Qt timer, since the window
// reads one 8 KiB chunk per tick.
//
// Each repetition downloads once, then measures the floor once, so the two interleave; repetition
// 0 is the first download after start. The page faults of each download are counted beside it.
// Archiving is off there, as the floor must not share the machine with an archiving; beside it, the
// time to "finished" with archiving off and on, interleaved, each archiving into a new archive.
// QM471_EMU_STATE names a state folder holding a full memory, prepared with qm471-emu (bench/run.sh
// makes it). BENCH_LIBRARY may name the emulated logger's Windows RH_Temp.dll instead, downloaded
// through the wine bridge once its host has started.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchLibrary.h"
#include "archive/ArchiveChoice.h"
#include "download/DownLoadDlg.h"
#include "download/DownLoadTemplate.h"
#include "platform/ExeFolder.h"
#include "platform/PathBytes.h"
#include "platform/StringTable.h"
#include "ui/FileSaveDialog.h"
#include "ui/Shell.h"

namespace {

constexpr int kFloorTicks = 128;
constexpr int kStepTimer = 2;

double FloorMilliseconds() {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QEventLoop loop;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == kFloorTicks) loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    timer.start();
    loop.exec();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

long MinorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double DownloadMilliseconds(CDownLoadDlg &window, LoggerSession &session) {
    QElapsedTimer clock;
    clock.start();
    window.OnDownloadClicked();
    session.FinishCalls();  // the transfer's start answered: its steps run on the window's timer
    while (window.IsTimerRunning(kStepTimer)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

struct Rig {
    QTemporaryDir folder;
    LibraryDevice &device = BenchLibrary();
    LoggerSession session{device};
    CDownLoadDlg window{session};
    QString dataFile = folder.path() + QStringLiteral("/data/full.dat");
    QString archive = folder.path() + QStringLiteral("/archive.sqlite");

    bool ChooseArchiving(bool on) {
        ArchiveLocation location;
        location.path = archive;
        std::error_code error;
        return WriteArchiveChoice({location, on}, PathToBytes(folder.path() + QLatin1Char('/')), error);
    }

    bool Ready() {
        if (!folder.isValid() || !QDir(folder.path()).mkpath(QStringLiteral("data")) ||
            device.HostReadiness() != LibraryDevice::Readiness::Ready)
            return false;
        SetExeFolderForTesting(folder.path() + QLatin1Char('/'));
        if (!ChooseArchiving(false)) return false;
        SetFileSaveHandlerForTesting([this](const FileSaveRequest &) { return dataFile; });
        SetShellHandlerForTesting([](const ShellRequest &) {});  // no chart program
        SetInterfaceLanguage(kLanguageEnglishUK);
        // The configuration, as the main window reads it at first contact.
        if (device.LoggerOpen() == -1 || device.LoggerReadConfig(&session.LoggerConfig) == 0) return false;
        device.LoggerClose();
        window.OnInitDialog();
        window.show();
        window.OnTimer(1);  // the attachment poll enables Download
        session.FinishCalls();
        return window.IsItemEnabled(download_ids::kDownload);
    }
};

// Made in main, between the application's start and end, as the program's windows are.
Rig *rig = nullptr;
bool rigReady = false;

void BM_DownloadThenFloor(benchmark::State &state) {
    if (!rigReady) {
        state.SkipWithError(
            "no full emulated logger answers: set QM471_EMU_STATE to a prepared state folder (BENCH_LIBRARY: a "
            "library that loads)");
        return;
    }
    for (auto _ : state) {
        const long faults = MinorPageFaults();
        const double download = DownloadMilliseconds(rig->window, rig->session);
        state.counters["download_page_faults"] = static_cast<double>(MinorPageFaults() - faults);
        const double floor = FloorMilliseconds();
        state.SetIterationTime(download / 1e3);
        state.counters["download_ms"] = download;
        state.counters["floor_ms"] = floor;
    }
}
BENCHMARK(BM_DownloadThenFloor)->Iterations(1)->Repetitions(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// The time to "finished" (the step timer stopped, the log written) with archiving off, then on into a
// new archive; the archiving itself runs on after it, and is waited for outside both.
void BM_DownloadArchivingOffThenOn(benchmark::State &state) {
    if (!rigReady) {
        state.SkipWithError("no full emulated logger answers: set QM471_EMU_STATE to a prepared state folder");
        return;
    }
    for (auto _ : state) {
        QFile::remove(rig->archive);
        if (!rig->ChooseArchiving(false)) state.SkipWithError("the archive choice cannot be written");
        const double off = DownloadMilliseconds(rig->window, rig->session);
        if (!rig->ChooseArchiving(true)) state.SkipWithError("the archive choice cannot be written");
        const double on = DownloadMilliseconds(rig->window, rig->session);
        QElapsedTimer archiving;
        archiving.start();
        rig->window.FinishArchiveWork();
        state.counters["archiving_after_ms"] = static_cast<double>(archiving.nsecsElapsed()) / 1e6;
        rig->ChooseArchiving(false);
        state.SetIterationTime(on / 1e3);
        state.counters["download_off_ms"] = off;
        state.counters["download_on_ms"] = on;
        const QString line = rig->window.ItemText(download_ids::kArchiveStatus);
        if (!line.startsWith(QStringLiteral("Archived: 65536 new"))) {
            const std::string message = "not archived whole: " + line.toStdString();
            state.SkipWithError(message.c_str());
        }
    }
}
BENCHMARK(BM_DownloadArchivingOffThenOn)->Iterations(1)->Repetitions(7)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Rig made;
        rig = &made;
        rigReady = made.Ready();
        benchmark::RunSpecifiedBenchmarks();
        rig = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
