/*
 * Gives each references test a fresh demo library and a known process-wide state, and turns trees
 * and open requests into values that are easy to compare. SetUp resets the shared singletons, then
 * registers an MDI area, a recording main window and a message box interceptor; TearDown undoes
 * this after the windows are gone. Tests open windows, act on them and read the recorded requests
 * and messages. The free functions below walk a tree as it is filled at that moment, so children
 * that load on expanding are not seen before.
 */
#pragma once

// The demo library in a temporary program folder, an MDI area of the test's own and a
// main window that records what the windows ask the document opener to open.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QMdiArea>
#include <QTreeWidget>

#include <vector>

#include "core/Clock.h"
#include "tests/common/FakeMainWindow.h"
#include "platform/MainWindow.h"
#include "core/ProgramState.h"
#include "library/ReferenceQueries.h"
#include "references/RefTreeItems.h"
#include "tests/common/TestHome.h"
#include "platform/VForm.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "viewer/frmDocument.h"
#include "platform/modMsgBox.h"

// Turns the requests gathered in opened into OpenArgs, which compare and print as one value.
// opened keeps growing, so a test that wants a single answer clears it first. The active document
// is whatever the test puts into active, null by default.
class RecordingMainWindow : public FakeMainWindow {
public:
    // The requests as the opener's arguments: (id, key, type, anchor, keyword); a stored
    // form (type "7") opens in the PDF reader and has no window key.
    std::vector<OpenArgs> openedArgs() const
    {
        std::vector<OpenArgs> out;
        for (const DocumentRequest &r : opened)
            out.push_back({r.id, r.type == QLatin1String("7") ? QString() : DocumentKey::Make(r.type, r.id), r.type,
                           r.anchor, r.keyword});
        return out;
    }
    VForm *active = nullptr;
    VForm *activeDocument() override { return active; }
};

// processEvents() called outside a running event loop does not carry out deleteLater(), so
// deferred deletions are sent explicitly. Repeating it lets events and deletions that arise from
// one round be handled in the next.
inline void flushWindows()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class ReferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed day keeps the results independent of the machine's date; TearDown puts back the
        // null date and the interval scale of 1.
        Clock::setToday(QDate(2026, 12, 31));
        Clock::setIntervalScale(0);
        ModStaticOptions::Release();
        ProgramState::instance().reset();
        ProgramState::setDatabases(nullptr, nullptr);
        area = new QMdiArea();
        area->resize(1100, 800);
        VForm::setMainArea(area, area);
        main.mdi = area;
        MainWindow::set(&main);
        // Each message box is answered with OK and its text kept, so no test waits for a user. The
        // lambda holds this, so it must be removed before the fixture dies.
        modMsgBox::setInterceptor([this](const QString &text, int, const QString &) {
            messages.append(text);
            return int(modMsgBox::vbOK);
        });
    }
    void TearDown() override
    {
        // The loop runs over a snapshot because unloading windows may change the registry itself.
        for (VForm *w : FormRegistry::snapshot())
            w->unload();
        // The pending deletions must run while the area, the main window and the databases are
        // still in place, since everything below takes these away.
        flushWindows();
        modMsgBox::setInterceptor(nullptr);
        MainWindow::set(nullptr);
        VForm::setMainArea(nullptr, nullptr);
        delete area;
        ProgramState::setDatabases(nullptr, nullptr);
        ProgramState::instance().reset();
        ModStaticOptions::Release();
        Clock::setToday(QDate());
        Clock::setIntervalScale(1);
    }

    cDB &db() { return *ModStaticOptions::GetOptions().DB(); }
    // A document window of a version, built; null when the build failed.
    frmDocument *openVersion(int32_t verid)
    {
        // The QPointer notices if the window is deleted during the build; a plain pointer would
        // then be returned dangling.
        QPointer<frmDocument> w = new frmDocument();
        w->showForm(false);
        if (!w->BuildDocument2(verid, QStringLiteral("1"), false) || !w)
            return nullptr;
        return w;
    }
    void exec(const QString &sql)
    {
        // A failed ASSERT leaves exec() alone: the test is marked as failed, but its next lines
        // still run.
        ASSERT_TRUE(db().ExecNonQuery(sql, false)) << db().LastDBError().toStdString();
    }
    QString text(const char *key) { return Texts::Get(QString::fromLatin1(key)); }

    // 45 acts (dt 501-545, one version each, 6001-6045) whose "Чл. 1" refers to article
    // "Чл. 1" of act 7, which nothing else refers to.
    void addReferringActs(int count = 45)
    {
        QString sql;
        for (int i = 1; i <= count; ++i) {
            // Two digits make the text order of the titles equal to their number order. For i = 1
            // the rows are act 501 "Акт 01", version 6001, element 70001, structure node 90001 and
            // reference 1001.
            const QString n = QString::number(i).rightJustified(2, u'0');
            sql += QStringLiteral("INSERT INTO dt VALUES(%1,'Акт %2','','','c1td1',%3,1,'1');"
                                  "INSERT INTO dv VALUES(%3,%1,%4,'c1td1','New');"
                                  "INSERT INTO de1 VALUES(%5,%1,'Чл. 1','Предмет','текст %4','5');"
                                  "INSERT INTO ds1 VALUES(%6,%3,%5,0);"
                                  "INSERT INTO el VALUES(%7,1,%5,'чл. 1',7,'Чл. 1','N');")
                       .arg(500 + i)
                       .arg(n)
                       .arg(6000 + i)
                       .arg(i)
                       .arg(70000 + i)
                       .arg(90000 + i)
                       .arg(1000 + i);
        }
        exec(sql);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    TestHome home{TestHome::Demo};
    QMdiArea *area = nullptr;
    RecordingMainWindow main;
    QStringList messages;   // the message boxes shown, by their text
};

// The tree as "key text" lines, children indented by two blanks; placeholders as "…".
inline QStringList dump(const QTreeWidget *tree)
{
    QStringList out;
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *item, int depth) {
        const QString key = RefTreeItems::key(item);
        out << QString(depth * 2, u' ') + (key.isEmpty() ? QStringLiteral("…") : key + QLatin1Char(' ') + item->text(0));
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

inline QStringList rootKeys(const QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << RefTreeItems::key(tree->topLevelItem(i));
    return out;
}

inline QTreeWidgetItem *findItem(const QTreeWidget *tree, const QString &key)
{
    // Depth first, a parent before its children, and the first match wins, which matters when the
    // same key stands under two parents. A std::function is used because the lambda calls itself.
    std::function<QTreeWidgetItem *(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) -> QTreeWidgetItem * {
        if (RefTreeItems::key(item) == key)
            return item;
        for (int i = 0; i < item->childCount(); ++i)
            if (QTreeWidgetItem *f = walk(item->child(i)))
                return f;
        return nullptr;
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *f = walk(tree->topLevelItem(i)))
            return f;
    return nullptr;
}

// Lets gtest print both sides of a failed OpenArgs comparison in readable form.
inline std::ostream &operator<<(std::ostream &os, const OpenArgs &a)
{
    return os << a.lid << ", " << a.sTag.toStdString() << ", " << a.sType.toStdString() << ", "
              << a.hash.toStdString() << ", \"" << a.sKeyword.toStdString() << "\"";
}
