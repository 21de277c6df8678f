#pragma once

// The rules that tie windows together in the main window's MDI area: the secondary
// windows of a document (another class, the same Tag) close, go away and come back
// with it; the info window fills the area and, once sent to the bottom, stays under
// the other windows; closing down takes off every window but the info window, the
// search window and the as-of date dialog. Going away is minimising for a window of
// the area and hiding for a window of its own: a window manager minimises the main
// window with any window it owns, and the user could not get it back. The rules on secondary windows need only the window registry; the
// main window owns one ChildWindows for its area and the info window.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QMdiArea;
class VForm;

class ChildWindows : public QObject {
    Q_OBJECT
public:
    // The rules for the windows of area; infoWindow tells which window is the info window
    // (null while there is none).
    ChildWindows(QMdiArea *area, std::function<VForm *()> infoWindow, QObject *parent = nullptr);
    ~ChildWindows() override;

    // w is a secondary window of oForm: another window of another class with the same Tag,
    // compared exactly; a blank Tag has no secondary windows.
    static bool belongsTo(const VForm *w, const VForm *oForm);
    // The live secondary windows of oForm, in creation order.
    static QList<VForm *> childrenOf(const VForm *oForm);
    // Closes the secondary windows of oForm.
    static void killChildrenOf(VForm *oForm);
    // Focuses oForm, then brings its secondary windows back (the minimised ones and the ones
    // hidden with it) unless oForm is maximised.
    static void restoreChildrenOf(VForm *oForm);
    // Puts the secondary windows of oForm away.
    static void hideChildrenOf(VForm *oForm);

    // Puts every window but the info window away, hides the search window and puts the
    // info window at the back, where it stays from then on (false: nothing happens).
    void setMainToBottom(bool bSetToBottom);
    // Closes every window but the info window, the search window and the as-of date dialog
    // (which keeps the date in force), newest first; false when one refused to close (the
    // ones after it stay open). A window that goes once its work has unwound is passed over.
    bool takeOffChildren();
    // The info window fills the area (not while it is minimised or maximised).
    void sizeInfoWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Puts the info window under the other windows once the event loop runs again.
    void keepInfoAtBottom();

    QPointer<QMdiArea> m_area;
    std::function<VForm *()> m_infoWindow;
    bool m_infoAtBottom = false;
};
