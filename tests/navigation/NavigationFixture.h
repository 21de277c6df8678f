#pragma once

// A program folder with the demo library, an MDI area for the document windows, a
// desktop of the test's own and the message box answered without showing it.

#include <gtest/gtest.h>

#include "tests/core/FakeDesktop.h"
#include "tests/common/DocumentArea.h"
#include "navigation/DocumentOpener.h"
#include "navigation/InfoLinkHandler.h"
#include "tests/common/QStringPrint.h"
#include "navigation/frmMain.h"
#include "platform/modMsgBox.h"
#include "core/modWinAPi.h"

struct ShownMessage {
    QString text;
    int flags = 0;
    QString title;
};

class NavigationTest : public DocumentAreaTest {
protected:
    void SetUp() override
    {
        DocumentAreaTest::SetUp();
        DocumentOpener::hooks() = DocumentOpener::Hooks();
        // Documents open through the program's own opener.
        mainWindow.open = [](const DocumentRequest &r) { return int(DocumentOpener::docNavigate(r)); };
        modMsgBox::setInterceptor([this](const QString &text, int flags, const QString &title) {
            messages.append({text, flags, title});
            return int(modMsgBox::vbOK);
        });
    }

    void TearDown() override
    {
        closeWindows();
        modMsgBox::setInterceptor(nullptr);
        DocumentOpener::hooks() = DocumentOpener::Hooks();
        restoreState();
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

    FakeDesktop desktop;
    QList<ShownMessage> messages;
};
