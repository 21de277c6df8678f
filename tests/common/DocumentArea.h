#pragma once

// Document windows in an MDI area of the test's own: the program's shared state reset
// around each test, today fixed at 31.12.2026 and timers without delay.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QMdiArea>

#include "core/Clock.h"
#include "viewer/DocumentHooks.h"
#include "tests/common/FlushDeletes.h"
#include "core/ProgramState.h"
#include "tests/common/TestHome.h"
#include "platform/VForm.h"
#include "core/clsOptions.h"
#include "viewer/frmDocument.h"

inline QList<frmDocument *> documentWindows()
{
    QList<frmDocument *> out;
    for (VForm *f : FormRegistry::byClass(QStringLiteral("frmDocument")))
        out.append(static_cast<frmDocument *>(f));
    return out;
}

class DocumentAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setToday(QDate(2026, 12, 31));
        Clock::setIntervalScale(0);
        ProgramState::instance().reset();
        ModStaticOptions::Release();
        ProgramState::setDatabases(nullptr, nullptr);
        DocumentHooks::instance() = DocumentHooks();
        area = new QMdiArea();
        area->resize(1100, 800);
        VForm::setMainArea(area, area);
    }

    void TearDown() override
    {
        closeWindows();
        restoreState();
    }

    // Unloads every window left open, then drops the MDI area.
    void closeWindows()
    {
        for (VForm *f : FormRegistry::snapshot())
            f->unload();
        flushDeletes();
        VForm::setMainArea(nullptr, nullptr);
        delete area;
        area = nullptr;
    }

    // Gives the shared state back as the program starts with it.
    static void restoreState()
    {
        ProgramState::setDatabases(nullptr, nullptr);
        DocumentHooks::instance() = DocumentHooks();
        ModStaticOptions::Release();
        ProgramState::instance().reset();
        Clock::setToday(QDate());
        Clock::setIntervalScale(1);
    }

    TestHome home{TestHome::Demo};
    QMdiArea *area = nullptr;
};
