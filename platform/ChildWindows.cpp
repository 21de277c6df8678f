#include "platform/ChildWindows.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "platform/VForm.h"

namespace {

const QString kInfoClass = QStringLiteral("frmMain");
const QString kSearchClass = QStringLiteral("frmSearch");
const QString kAsOfClass = QStringLiteral("frmVremeviProzorec");

bool isMinimizedForm(const VForm *w)
{
    return w->subWindow() ? w->subWindow()->isMinimized() : w->isMinimized();
}

// A window of the area is minimised there; a window of its own is hidden instead, since a
// window manager minimises the main window together with a minimised window it owns.
void putAway(VForm *w)
{
    if (w->subWindow())
        w->subWindow()->showMinimized();
    else
        w->hideWithOwner();
}

bool gone(const VForm *w)
{
    return !w || w->property("vformGone").toBool();
}

bool hasNoChildren(const VForm *oForm)
{
    return !oForm || oForm->Tag.trimmed().isEmpty();
}

// Guarded pointers: minimising or restoring a window lets events run, which may close others.
QList<QPointer<VForm>> guarded(const QList<VForm *> &forms)
{
    QList<QPointer<VForm>> out;
    out.reserve(forms.size());
    for (VForm *w : forms)
        out.append(w);
    return out;
}

} // namespace

ChildWindows::ChildWindows(QMdiArea *area, std::function<VForm *()> infoWindow, QObject *parent)
    : QObject(parent), m_area(area), m_infoWindow(std::move(infoWindow))
{
    if (m_area)
        m_area->viewport()->installEventFilter(this);
}

ChildWindows::~ChildWindows() = default;

bool ChildWindows::belongsTo(const VForm *w, const VForm *oForm)
{
    if (!w || !oForm || w == oForm || hasNoChildren(oForm))
        return false;
    return w->className() != oForm->className() && w->Tag == oForm->Tag;
}

QList<VForm *> ChildWindows::childrenOf(const VForm *oForm)
{
    QList<VForm *> out;
    if (hasNoChildren(oForm))
        return out;
    for (VForm *w : FormRegistry::snapshot())
        if (belongsTo(w, oForm))
            out.append(w);
    return out;
}

void ChildWindows::killChildrenOf(VForm *oForm)
{
    // A window that closes may close others (its own secondary windows): each is looked at
    // again just before it goes.
    for (const QPointer<VForm> &w : guarded(childrenOf(oForm)))
        if (!gone(w))
            w->unload();
}

void ChildWindows::restoreChildrenOf(VForm *oForm)
{
    if (hasNoChildren(oForm))
        return;
    QPointer<VForm> owner(oForm);
    oForm->focusForm();
    QCoreApplication::processEvents();
    if (!owner)
        return;
    const bool maximized = owner->subWindow() ? owner->subWindow()->isMaximized() : owner->isMaximized();
    if (!maximized) {
        for (const QPointer<VForm> &w : guarded(FormRegistry::snapshot())) {
            if (!owner || gone(w) || !belongsTo(w, owner))
                continue;
            if (w->subWindow())
                w->subWindow()->showNormal();
            else if (w->hiddenWithOwner())
                w->show();
            else if (w->isMinimized())
                w->showNormal();
        }
    }
    QCoreApplication::processEvents();
}

void ChildWindows::hideChildrenOf(VForm *oForm)
{
    if (hasNoChildren(oForm))
        return;
    for (const QPointer<VForm> &w : guarded(childrenOf(oForm)))
        if (!gone(w) && !isMinimizedForm(w))
            putAway(w);
    QCoreApplication::processEvents();
}

void ChildWindows::setMainToBottom(bool bSetToBottom)
{
    if (!bSetToBottom)
        return;
    // The search window is only hidden: it keeps its query for the next showing.
    const QList<VForm *> search = FormRegistry::byClass(kSearchClass);
    if (!search.isEmpty())
        search.first()->hide();
    QPointer<VForm> info = m_infoWindow ? m_infoWindow() : nullptr;
    for (const QPointer<VForm> &w : guarded(FormRegistry::snapshot())) {
        if (gone(w) || w == info || w->className() == kInfoClass || w->className() == kSearchClass)
            continue;
        if (!w->isVisible() && !w->subWindow())
            continue;
        if (!isMinimizedForm(w))
            putAway(w);
    }
    if (!info)
        return;
    if (QMdiSubWindow *sub = info->subWindow()) {
        // From now on the info window stays under the other windows (and the icons of the
        // minimised ones): the area raises a window after it activated it, and again
        // whenever the focus moves inside it.
        m_infoAtBottom = true;
        if (m_area)
            for (QMdiSubWindow *w : m_area->subWindowList())
                w->installEventFilter(this);
        // Minimising the active window hands the activation to another icon; the info window
        // keeps it, so that the keys typed next reach it.
        if (m_area && m_area->activeSubWindow() != sub && !sub->isMinimized())
            m_area->setActiveSubWindow(sub);
        sub->lower();
        keepInfoAtBottom();
    } else {
        info->lower();
    }
}

bool ChildWindows::takeOffChildren()
{
    VForm *info = m_infoWindow ? m_infoWindow() : nullptr;
    const QList<QPointer<VForm>> forms = guarded(FormRegistry::snapshot());
    for (qsizetype i = forms.size() - 1; i >= 0; --i) {
        VForm *w = forms[i];
        if (gone(w))
            continue;
        if (w == info || w->className() == kInfoClass || w->className() == kSearchClass
            || w->className() == kAsOfClass)
            continue;
        // A window busy with work it is stopping goes by itself once that has unwound.
        if (!w->unload() && !gone(w) && !w->goesWhenWorkEnds())
            return false;
    }
    return true;
}

void ChildWindows::sizeInfoWindow()
{
    VForm *info = m_infoWindow ? m_infoWindow() : nullptr;
    if (!info || !info->subWindow() || !m_area)
        return;
    QMdiSubWindow *sub = info->subWindow();
    if (sub->isMinimized() || sub->isMaximized())
        return;
    sub->setGeometry(QRect(QPoint(0, 0), m_area->viewport()->size()));
}

void ChildWindows::keepInfoAtBottom()
{
    VForm *info = m_infoWindow ? m_infoWindow() : nullptr;
    QPointer<QMdiSubWindow> sub = info ? info->subWindow() : nullptr;
    if (!sub)
        return;
    QTimer::singleShot(0, sub, [this, sub] {
        if (!sub || !m_area || !m_infoAtBottom)
            return;
        const QList<QMdiSubWindow *> order = m_area->subWindowList(QMdiArea::StackingOrder);
        if (!order.isEmpty() && order.first() != sub)
            sub->lower();
    });
}

bool ChildWindows::eventFilter(QObject *watched, QEvent *event)
{
    // Any window of the area that changes its place in the order (the area also lowers the
    // icons of minimised windows when it lays them out) may put the info window above others.
    if (event->type() == QEvent::ZOrderChange && m_infoAtBottom && qobject_cast<QMdiSubWindow *>(watched))
        keepInfoAtBottom();
    const bool viewport = m_area && watched == m_area->viewport();
    if (viewport && event->type() == QEvent::ChildAdded && m_infoAtBottom) {
        if (auto *w = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(event)->child()))
            w->installEventFilter(this);
        keepInfoAtBottom();
    }
    // The info window keeps filling the area.
    if (viewport && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &ChildWindows::sizeInfoWindow);
    return QObject::eventFilter(watched, event);
}
