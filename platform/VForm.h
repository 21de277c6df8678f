#pragma once

// The base of every window of the program: its Tag (the document key of the
// window it belongs to), an explicit load() and unload(), and its class name.
// Windows that live inside the main window are shown in its MDI area; tool
// windows float, owned by the main window.

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QWidget>

class VForm : public QWidget {
    Q_OBJECT
public:
    enum Kind { MdiChild, Floating, Dialog };

    explicit VForm(const QString &className, Kind kind, QWidget *parent = nullptr);
    ~VForm() override;

    // The document key of the document window this window belongs to ("" for none).
    QString Tag;

    QString className() const { return m_className; }
    Kind kind() const { return m_kind; }
    bool isLoaded() const { return m_loaded; }

    // Runs the window's load handler once; false when it failed (the window then unloads itself).
    bool load();
    // Asks the window to close; false when it refused (for example a note not yet saved).
    bool unload();
    // True while the window refuses to close only until its work has unwound (a search, an
    // update), after which it goes by itself: closing the program waits for it then.
    virtual bool goesWhenWorkEnds() const { return false; }

    // Shows the window where it lives: in the main window's MDI area, or floating over it.
    void showForm(bool modal = false);
    // The MDI frame around the window (null when floating or not shown yet).
    QMdiSubWindow *subWindow() const { return m_sub; }
    // Gives the window the focus (and its MDI frame the activation, with the main window's).
    void focusForm();
    // Shows the window, restores it when minimised and gives it the focus.
    void bringForward();
    // Hides a floating window until the window it goes with comes back (a window manager
    // would minimise the main window with a minimised floating one); showing the window
    // in any way forgets it.
    void hideWithOwner();
    bool hiddenWithOwner() const { return m_hiddenWithOwner; }

    // The main window's MDI area and the main window itself, set once by the shell.
    static void setMainArea(QMdiArea *area, QWidget *mainWindow);
    static QMdiArea *mainArea();
    static QWidget *mainWindow();

signals:
    void unloaded(VForm *form);

protected:
    // Override: fill the window; return false on failure.
    virtual bool onLoad() { return true; }
    // Override: return false to refuse closing.
    virtual bool onQueryUnload() { return true; }
    // Override: last work before the window goes.
    virtual void onUnload() {}
    // While held, an unloaded window is hidden but not deleted; releasing the hold deletes
    // it then (work running in the event loop's yields keeps its window until it stops).
    void holdDeletion(bool hold);
    bool deletionPending() const { return m_deletePending; }
    // The flags of the MDI frame (its buttons), before the window is first shown; none: Qt's own.
    void setFrameFlags(Qt::WindowFlags flags) { m_frameFlags = flags; }
    // A window of the area without a place of its own opens one step down and right of the
    // window that opened it (off: where the area puts it).
    void setOpensNearOpener(bool on) { m_nearOpener = on; }

    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Sizes the MDI frame so that the window inside it gets the given size.
    void sizeFrameTo(const QSize &inner);
    int titleBarHeight() const;
    // The window that opens this one, in the area's coordinates: the active window of its own,
    // else the window in front in the area; empty for none (or the info window).
    QRect openerInArea() const;

    QString m_className;
    Kind m_kind;
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_holdDelete = false;
    bool m_deletePending = false;
    bool m_hiddenWithOwner = false;
    bool m_nearOpener = false;
    QPointer<QMdiSubWindow> m_sub;
    Qt::WindowFlags m_frameFlags;
};

// The flags of a window of its own over the main window (type Qt::Dialog or Qt::Tool): a
// title and a close box unless own chooses its buttons itself, and never a minimise or
// maximise box, which would let a window manager minimise the main window with it.
Qt::WindowFlags ownWindowFlags(Qt::WindowType type, Qt::WindowFlags own = {});

// Gives w the activation back after a dialog over it closed. A window manager hands the
// activation to the main window then when w is a window of its own, and may do it after
// this request: w asks once more when the activation goes elsewhere within a second.
void takeActivationBack(QWidget *w);

// Every open window, in creation order.
namespace FormRegistry {

// A snapshot of the live windows; windows already gone are skipped.
QList<VForm *> snapshot();
// The live windows of one class name.
QList<VForm *> byClass(const QString &className);
// The first live window of a class whose Tag equals tag exactly.
VForm *findByTag(const QString &className, const QString &tag);

// The one window of a class: the open one, else the one make() returns, loaded (nullptr
// when its load fails). made, when given, tells whether it is new.
template <class F, class Make>
F *single(const QString &className, Make make, bool *made = nullptr)
{
    const QList<VForm *> open = byClass(className);
    if (made)
        *made = open.isEmpty();
    if (!open.isEmpty())
        return static_cast<F *>(open.first());
    F *f = make();
    return f->load() ? f : nullptr;
}

} // namespace FormRegistry
