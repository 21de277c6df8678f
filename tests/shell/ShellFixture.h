#pragma once

// A program folder, a fresh options object and program state, timers at once,
// and the messages of the run collected instead of shown.

#include <QCoreApplication>
#include <QList>
#include <QString>

#include "core/Clock.h"
#include "core/ProgramState.h"
#include "tests/common/TestHome.h"
#include "core/clsOptions.h"
#include "shell/modMain.h"
#include "platform/modMsgBox.h"

struct Message {
    QString text;
    int flags;
    QString title;
};

class ShellHome {
public:
    explicit ShellHome(TestHome::Content content = TestHome::Demo) : home(content)
    {
        ModStaticOptions::Release();
        ProgramState::instance().reset();
        Clock::setIntervalScale(0);
        modMsgBox::setInterceptor([this](const QString &text, int flags, const QString &title) {
            messages.append({text, flags, title});
            return answer;
        });
    }
    ~ShellHome()
    {
        modMain::Shutdown();
        QCoreApplication::processEvents();
        modMsgBox::setInterceptor(nullptr);
        ModStaticOptions::Release();
        ProgramState::instance().reset();
        Clock::setIntervalScale(1);
        Clock::setToday(QDate());
    }

    TestHome home;
    QList<Message> messages;
    int answer = modMsgBox::vbOK;
};
