// SPDX-License-Identifier: MIT
// The application: starts the main window and ends the program when it closes.
#pragma once

class CQM471App {
public:
    // Names the application: screen readers and the desktop present it as "QM471".
    CQM471App();

    // Shows the main window modally; false means the program ends once it has closed.
    bool InitInstance();
};
