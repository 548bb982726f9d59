#include <QApplication>

#include "Device.h"
#include "ExeFolder.h"
#include "LibraryDevice.h"
#include "LoggerAbi.h"
#include "QM471App.h"

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    LibraryDevice device((ExeFolder() + QString::fromLatin1(logger_abi::kLibraryFileName)).toStdString());
    SetTheDevice(&device);
    CQM471App theApp;
    theApp.InitInstance();
    SetTheDevice(nullptr);
    return 0;
}
