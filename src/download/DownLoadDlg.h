// The download window: transfers the logger's recorded data into a data file, erases the logger.
#pragma once

#include "Dialog.h"

class CDownLoadDlg : public Dialog {
    Q_OBJECT
public:
    explicit CDownLoadDlg(QWidget *parent = nullptr);
};
