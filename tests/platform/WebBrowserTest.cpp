// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/WebBrowser.h"

namespace {

// Passes small desktop entries to IsWebBrowserEntry, which must find WebBrowser as a whole item of
// the plain Categories key: WebBrowserTools, a key in an action group and the localised
// Categories[fr] do not count, while CRLF and spaces around the equals sign are accepted.
TEST(WebBrowserTest, OnlyTheMainGroupsCategoriesDeclareABrowser) {
    const struct {
        const char *entry;
        bool browser;
    } cases[] = {
        {"[Desktop Entry]\nName=Firefox\nCategories=GNOME;GTK;Network;WebBrowser;\n", true},
        {"[Desktop Entry]\r\nCategories = Network;WebBrowser\r\n", true},
        {"[Desktop Entry]\nName=Vim\nCategories=Utility;TextEditor;\n", false},
        {"[Desktop Entry]\nCategories=Network;WebBrowserTools;\n", false},
        {"[Desktop Entry]\nName=Editor\n[Desktop Action browse]\nCategories=WebBrowser;\n", false},
        {"[Desktop Entry]\nCategories[fr]=WebBrowser;\nCategories=Office;\n", false},
        {"", false},
    };
    for (const auto &c : cases) EXPECT_EQ(IsWebBrowserEntry(QString::fromUtf8(c.entry)), c.browser) << c.entry;
}

}  // namespace
