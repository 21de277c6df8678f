#pragma once

// The program started in-process on the demo library with its info window, on 31.12.2026,
// every question answered yes; its main window shown and active.

#include <gtest/gtest.h>

#include <QDate>

#include "core/Clock.h"
#include "navigation/frmMain.h"
#include "shell/frmMDIForm.h"
#include "tests/shell/ShellFixture.h"

struct StartedProgram : ShellHome {
    frmMDIForm *m = nullptr;
    StartedProgram()
    {
        Clock::setToday(QDate(2026, 12, 31));
        answer = modMsgBox::vbYes;
        frmMDIForm::setInfoWindowFactory([]() -> VForm * { return new frmMain(); });
        EXPECT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
        frmMDIForm::setInfoWindowFactory(nullptr);
        m = modMain::mainWindow();
        if (m) {
            m->show();
            m->activateWindow();
        }
    }
};
