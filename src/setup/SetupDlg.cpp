#include "SetupDlg.h"

#include "SetupTemplate.h"

CSetupDlg::CSetupDlg(QWidget *parent) : Dialog(SetupTemplate(), parent) {}
