#pragma once

// The browser customizer: one per browser that shows generated HTML. While attached, the
// browser's own context menu never shows (OnContextMenu is raised instead), disabled
// accelerator keys never reach the browser, enabled ones are raised as OnAcceleratorDown,
// and the page-setup dialog can be opened with its windows reported one by one through
// EnumDlgWindows, so that the owner can rewrite them before the dialog shows. The browser's
// other dialogs (print, print preview) are reported the same way as they open.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class HtmlView;
class QDialog;
class QWidget;

class WBCustomizer : public QObject {
    Q_OBJECT
public:
    explicit WBCustomizer(QObject *parent = nullptr);
    ~WBCustomizer() override;

    // Nothing to register: the component is part of the program.
    static bool IsRegistered() { return true; }

    // Attaches to a browser; nullptr detaches.
    void Attach(HtmlView *browser);
    HtmlView *Browser() const { return m_browser; }

    // Kept for the callers (True in the document and comparison windows); changes nothing.
    void SetSwitch(bool on) { m_switch = on; }
    bool Switch() const { return m_switch; }

    // keyCode: a Windows virtual key code (70 "F", 78 "N", 79 "O", 116 F5);
    // shiftState: 0 none, 16 Shift, 17 Ctrl, 18 Alt. A disabled key never reaches the browser;
    // an enabled one raises OnAcceleratorDown. Keys never named here reach the browser.
    void EnableAccelerator(int keyCode, int shiftState, bool enabled);

    // Opens the page-setup dialog modally over the browser's window, after reporting its
    // windows through EnumDlgWindows; returns true when the user confirmed it.
    bool ShowPageSetup();

    // The window that owns the browser (the owner for the find dialog).
    QWidget *WindowHandle() const;

    // The window class names the dialog's windows are reported with.
    static QString windowClass(const QWidget *w);
    // Reports a dialog and every window in it through EnumDlgWindows.
    void reportDialog(QDialog *dialog);

signals:
    void OnContextMenu(bool &bCancel);
    // nKeyCode: the virtual key code; nVirtExtKey: 16 with Ctrl, 4 with Shift, 1 with Alt.
    void OnAcceleratorDown(int nKeyCode, int nVirtExtKey, bool &bCancel);
    void EnumDlgWindows(QWidget *hDlgWnd, const QString &strClass, QWidget *hCtrlWnd,
                        const QString &strText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static int keyCodeOf(int qtKey);
    static int shiftStateOf(Qt::KeyboardModifiers m);
    // -1 not named, 0 disabled, 1 enabled
    int acceleratorState(int keyCode, int shiftState) const;

    QPointer<HtmlView> m_browser;
    bool m_switch = false;
    QHash<int, bool> m_accelerators; // keyCode * 1000 + shiftState
};
