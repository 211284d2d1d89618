#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

// What a program that drives the window needs before its application
// starts: offscreen unless QT_QPA_PLATFORM says otherwise, since the frame
// is painted all the same, and a state folder of the run's own, so that the
// window journals its counts as it does for a user but never into the
// user's folder.
class OffscreenSetting {
protected:
    OffscreenSetting()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state_.path()));
    }

private:
    QTemporaryDir state_;
};

// The application of such a program, its setting made first.
class OffscreenApplication : private OffscreenSetting, public QApplication {
public:
    OffscreenApplication(int &argc, char **argv) : QApplication(argc, argv) {}
};
