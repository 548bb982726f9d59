// SPDX-License-Identifier: MIT
// Whether the desktop would show an HTML page in a web browser. With no browser installed, the
// handler of text/html is often an editor, which would show the manual's source.
#pragma once

#include <QString>

// True when `desktopEntry` (a .desktop file's text) declares a web browser.
bool IsWebBrowserEntry(const QString &desktopEntry);

// True when xdg-mime names a text/html handler whose desktop entry declares a web browser; false
// when it names something else, or when there is no xdg-mime to ask.
bool HtmlOpensInWebBrowser();
