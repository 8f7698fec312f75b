#pragma once
// The application object of a program without windows (a local server):
// its thread takes posted thread messages, WM_QUIT among them, as a
// program's with windows does, without the libraries' window system
// being started.

#include <QCoreApplication>

class ServerApplication : public QCoreApplication {
public:
    ServerApplication(int& argc, char** argv);
    ~ServerApplication() override;

protected:
    bool event(QEvent* event) override;
};
