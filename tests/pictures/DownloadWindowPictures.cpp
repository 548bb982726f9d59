// SPDX-License-Identifier: MIT
#include <QFile>

#include "download/window/DownloadWindowFixture.h"
#include "pictures/Picture.h"

namespace {

using DownloadWindowPictures = DownloadWindowTest;

TEST_F(DownloadWindowPictures, AfterADownloadInBothLanguages) {
    for (const int language : {0, 1}) {
        SetLanguage(language);
        session.statusLog.clear();
        window.OnInitDialog();
        window.show();  // the log scrolls to the size the edit really has
        Connect();
        Download(Records(2));
        SavePicture(window,
                    language == 0 ? QStringLiteral("download-window-en") : QStringLiteral("download-window-fr"));
        window.hide();
    }
}

// The archive's line after a download it took, and after one it could not (a file in the
// archive's place that is no archive).
TEST_F(DownloadWindowPictures, TheArchiveLineInBothLanguages) {
    std::copy_n(u"Fridge 3", 8, session.LoggerConfig.description);
    const QString notAnArchive = exeFolder.path() + QStringLiteral("/damaged.sqlite");
    QFile damaged(notAnArchive);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    for (const bool archived : {true, false}) {
        ChooseArchive(true, archived ? QString() : notAnArchive);
        for (const int language : {0, 1}) {
            SetLanguage(language);
            QFile::remove(DefaultArchivePath());  // each picture's samples new to its archive
            session.statusLog.clear();
            window.OnInitDialog();
            window.show();
            Connect();
            Download(Records(2, 1797235200, 300));
            window.FinishArchiveWork();
            SavePicture(window, QStringLiteral("download-%1-%2")
                                    .arg(archived ? QStringLiteral("archived") : QStringLiteral("not-archived"),
                                         language == 0 ? QStringLiteral("en") : QStringLiteral("fr")));
            window.hide();
        }
    }
}

// While the library starts (no logger yet), and hung in a records read half-way.
TEST_F(DownloadWindowPictures, StartingAndHungInBothLanguages) {
    for (const int language : {0, 1}) {
        const QString name = language == 0 ? QStringLiteral("en") : QStringLiteral("fr");
        SetLanguage(language);
        session.statusLog.clear();
        device.attached = 0;
        device.starting = true;
        window.OnInitDialog();
        window.show();
        Timer(1);
        SavePicture(window, QStringLiteral("download-%1-starting").arg(name));
        device.attached = 1;
        device.starting = false;
        Connect();
        device.records = Records(1024);
        ClickDownload();
        Timer(2);
        device.hangIn = "ReadRecords";
        window.OnTimer(2);
        device.WaitUntilHanging();
        SavePicture(window, QStringLiteral("download-%1-hung").arg(name));
        device.ReleaseHang();
        session.FinishCalls();
        Timer(1);
        SavePicture(window, QStringLiteral("download-%1-hung-ended").arg(name));
        window.OnCloseClicked();
        session.FinishCalls();
        device = FakeDevice();
    }
}

}  // namespace
