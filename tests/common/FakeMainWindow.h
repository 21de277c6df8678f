#pragma once

// A main window of the test's own, as the windows below the shell see it: what they ask of
// it is recorded, and the few things that act (opening a document, a menu command, typing
// into the search) do what the test plugs in. Secondary windows follow their document
// window by the program's own rules unless the test says otherwise.

#include <QHash>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

#include "library/DocumentKey.h"
#include "platform/ChildWindows.h"
#include "platform/MainWindow.h"
#include "platform/VForm.h"

class FakeMainWindow : public MainWindowApi {
public:
    QMdiArea *mdi = nullptr;
    // widget(): the MDI area unless set.
    QWidget *owner = nullptr;

    // Every request, in order, and what opening does beyond recording it (unset: nothing, 1).
    std::vector<DocumentRequest> opened;
    std::function<int(const DocumentRequest &)> open;
    // "id|key|type|anchor|keyword" of each request.
    QStringList openedText() const
    {
        QStringList out;
        for (const DocumentRequest &r : opened)
            out.append(QStringList{QString::number(r.id), DocumentKey::Make(r.type, r.id), r.type, r.anchor, r.keyword}
                           .join(QLatin1Char('|')));
        return out;
    }

    // Menu commands asked for, and what they do (unset: nothing).
    QList<std::pair<Menu, int>> commands;
    std::function<void(Menu, int)> onCommand;

    // Secondary windows: what was asked, and whether the program's rules carry it out.
    QList<std::pair<VForm *, Secondary>> secondary;
    std::function<void(VForm *, Secondary)> onSecondary = [](VForm *doc, Secondary what) {
        switch (what) {
        case Secondary::Close: ChildWindows::killChildrenOf(doc); break;
        case Secondary::Hide: ChildWindows::hideChildrenOf(doc); break;
        case Secondary::Restore: ChildWindows::restoreChildrenOf(doc); break;
        }
    };

    QHash<int, QString> panels;
    QStringList panelHistory;
    int profileRefreshes = 0;
    QList<bool> cases;
    QStringList typed;
    std::function<void(const QString &)> onTyped;
    QString keyword;
    QList<std::pair<QString, QString>> articleDetails; // (params, tag)
    std::function<void(const QString &, const QString &)> onArticleDetails;
    QStringList casesAdded;
    std::function<void(const QString &)> onAddCase;
    QStringList infoLinks;
    std::function<void(const QString &, bool &)> onInfoLink;
    HtmlView *findOn = nullptr;
    int automaticUpdates = 0;
    int mainToBottom = 0;
    int splashClosed = 0;
    int exits = 0;

    QWidget *widget() override { return owner ? owner : mdi; }
    QMdiArea *area() override { return mdi; }
    QString panelText(int panel) const override { return panels.value(panel); }
    void setPanelText(int panel, const QString &text) override
    {
        panels[panel] = text;
        panelHistory.append(text);
    }
    QPushButton *navigationButton(int) override { return nullptr; }
    VForm *activeDocument() override
    {
        QMdiSubWindow *sub = mdi ? mdi->currentSubWindow() : nullptr;
        auto *f = sub && !sub->isMinimized() ? qobject_cast<VForm *>(sub->widget()) : nullptr;
        return f && f->className() == QLatin1String("frmDocument") ? f : nullptr;
    }
    int docNavigate(const DocumentRequest &request) override
    {
        opened.push_back(request);
        return open ? open(request) : 1;
    }
    void secondaryWindows(VForm *document, Secondary what) override
    {
        secondary.append({document, what});
        if (onSecondary)
            onSecondary(document, what);
    }
    void runCommand(Menu menu, int index) override
    {
        commands.append({menu, index});
        if (onCommand)
            onCommand(menu, index);
    }
    void showFindInDocument(HtmlView *view) override { findOn = view; }
    void refreshProfile() override { ++profileRefreshes; }
    void setSluchaj(bool bCase) override { cases.append(bCase); }
    void setMainToBottom(bool) override { ++mainToBottom; }
    void typeIntoSearch(const QString &text) override
    {
        typed.append(text);
        if (onTyped)
            onTyped(text);
    }
    QString searchKeyword() override { return keyword; }
    void clearSearchKeyword() override { keyword.clear(); }
    void showArticleDetails(const QString &sParams, const QString &sTag) override
    {
        articleDetails.append({sParams, sTag});
        if (onArticleDetails)
            onArticleDetails(sParams, sTag);
    }
    void addCase(const QString &sKeys) override
    {
        casesAdded.append(sKeys);
        if (onAddCase)
            onAddCase(sKeys);
    }
    void infoNavigate(const QString &URL, bool &Cancel) override
    {
        infoLinks.append(URL);
        Cancel = true;
        if (onInfoLink)
            onInfoLink(URL, Cancel);
    }
    void automaticInternetUpdates() override { ++automaticUpdates; }
    void closeSplash() override { ++splashClosed; }
    void exitProgram() override { ++exits; }
};
