#include "DownLoadDlg.h"

#include "DownLoadTemplate.h"

CDownLoadDlg::CDownLoadDlg(QWidget *parent) : Dialog(DownLoadTemplate(), parent) {}
