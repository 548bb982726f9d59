// The setup window: shows the logger's configuration and writes it back changed.
#pragma once

#include "Dialog.h"

class CSetupDlg : public Dialog {
    Q_OBJECT
public:
    explicit CSetupDlg(QWidget *parent = nullptr);
};
