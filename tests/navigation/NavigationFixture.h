#pragma once

// A program folder with the demo library, an MDI area for the document windows, a
// desktop of the test's own and the message box answered without showing it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>

#include "../core/FakeDesktop.h"
#include "Clock.h"
#include "DocumentHooks.h"
#include "DocumentOpener.h"
#include "InfoLinkHandler.h"
#include "ProgramState.h"
#include "TestHome.h"
#include "clsOptions.h"
#include "frmDocument.h"
#include "frmMain.h"
#include "modMsgBox.h"
#include "modWinAPi.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

struct ShownMessage {
    QString text;
    int flags = 0;
    QString title;
};

inline void flushDeletes()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

inline QList<frmDocument *> documentWindows()
{
    QList<frmDocument *> out;
    for (VForm *f : FormRegistry::byClass(QStringLiteral("frmDocument")))
        out.append(static_cast<frmDocument *>(f));
    return out;
}

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setToday(QDate(2026, 12, 31));
        Clock::setIntervalScale(0);
        ProgramState::instance().reset();
        ModStaticOptions::Release();
        frmDocument::setDatabases(nullptr, nullptr);
        DocumentHooks::instance() = DocumentHooks();
        DocumentOpener::hooks() = DocumentOpener::Hooks();
        InfoLinkHandler::hooks() = InfoLinkHandler::Hooks();
        modMsgBox::setInterceptor([this](const QString &text, int flags, const QString &title) {
            messages.append({text, flags, title});
            return int(modMsgBox::vbOK);
        });
        area = new QMdiArea();
        area->resize(1100, 800);
        VForm::setMainArea(area, area);
    }

    void TearDown() override
    {
        for (VForm *f : FormRegistry::snapshot())
            f->unload();
        flushDeletes();
        VForm::setMainArea(nullptr, nullptr);
        delete area;
        modMsgBox::setInterceptor(nullptr);
        frmMain::setDocNavigateHook(nullptr);
        frmMain::setLinkHook(nullptr);
        frmMain::setOpenInARHook(nullptr);
        frmMain::setOpenInWordHook(nullptr);
        frmDocument::setDatabases(nullptr, nullptr);
        DocumentHooks::instance() = DocumentHooks();
        DocumentOpener::hooks() = DocumentOpener::Hooks();
        InfoLinkHandler::hooks() = InfoLinkHandler::Hooks();
        ModStaticOptions::Release();
        ProgramState::instance().reset();
        Clock::setToday(QDate());
        Clock::setIntervalScale(1);
    }

    void setOption(const QString &key, const QString &value)
    {
        ModStaticOptions::GetOptions().setDBProperty(key, value);
    }

    // A fake PDF reader as the desktop's default for PDF; its arguments are recorded under "reader".
    void installReader(const QString &execTail = QStringLiteral("%f"))
    {
        const QString reader = desktop.recorder(QStringLiteral("reader"));
        desktop.defaultApp(QStringLiteral("fake-reader.desktop"), modWinAPi::JoinCommandLine({reader}) + ' ' + execTail,
                           {QStringLiteral("application/pdf")});
    }

    TestHome home{TestHome::Demo};
    FakeDesktop desktop;
    QMdiArea *area = nullptr;
    QList<ShownMessage> messages;
};
