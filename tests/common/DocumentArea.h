#pragma once

// Document windows in an MDI area of the test's own, with a main window of the test's own
// whose opener makes document windows as the program's does: the program's shared state
// reset around each test, today fixed at 31.12.2026 and timers without delay.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QMdiArea>

#include "core/Clock.h"
#include "library/DocumentKey.h"
#include "tests/common/FakeMainWindow.h"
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

// Brings forward the window of a document or makes it and lets it build itself, then moves
// it to anchor, as the document opener does; the window, or null when its build failed.
inline frmDocument *openDocumentWindow(int32_t id, const QString &type, const QString &anchor = QStringLiteral("top"))
{
    const QString key = DocumentKey::Make(type, id);
    QPointer<frmDocument> w(qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), key)));
    if (w) {
        w->focusForm();
        if (anchor != QLatin1String("top"))
            w->SelectTreeid(anchor);
        return w;
    }
    w = new frmDocument();
    w->Tag = key;
    w->showForm(false);
    w->load();
    if (!w->BuildDocument2(id, type, false) || !w)
        return nullptr;
    if (anchor != QLatin1String("top"))
        w->SelectTreeid(anchor);
    return w;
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
        area = new QMdiArea();
        area->resize(1100, 800);
        VForm::setMainArea(area, area);
        mainWindow.mdi = area;
        mainWindow.open = [](const DocumentRequest &r) {
            openDocumentWindow(r.id, r.type, r.anchor);
            return 1;
        };
        MainWindow::set(&mainWindow);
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
        mainWindow.mdi = nullptr;
        delete area;
        area = nullptr;
    }

    // Gives the shared state back as the program starts with it.
    static void restoreState()
    {
        ProgramState::setDatabases(nullptr, nullptr);
        MainWindow::set(nullptr);
        ModStaticOptions::Release();
        ProgramState::instance().reset();
        Clock::setToday(QDate());
        Clock::setIntervalScale(1);
    }

    TestHome home{TestHome::Demo};
    QMdiArea *area = nullptr;
    FakeMainWindow mainWindow;
};
