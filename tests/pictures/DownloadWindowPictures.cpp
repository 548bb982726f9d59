// SPDX-License-Identifier: MIT
#include "download/window/DownloadWindowFixture.h"
#include "pictures/Picture.h"

namespace {

using DownloadWindowPictures = DownloadWindowTest;

TEST_F(DownloadWindowPictures, AfterADownloadInBothLanguages) {
    for (const int language : {0, 1}) {
        SetLanguage(language);
        statusLog.clear();
        window.OnInitDialog();
        window.show();  // the log scrolls to the size the edit really has
        Connect();
        Download(Records(2));
        SavePicture(window, language == 0 ? QStringLiteral("download-window-en") : QStringLiteral("download-window-fr"));
        window.hide();
    }
}

}  // namespace
