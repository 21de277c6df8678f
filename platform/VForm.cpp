#include "platform/VForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include "platform/WindowPlaces.h"

namespace {

QList<QPointer<VForm>> &registry()
{
    static QList<QPointer<VForm>> forms;
    return forms;
}

QPointer<QMdiArea> g_area;
QPointer<QWidget> g_mainWindow;

// Asks the window system to activate the window of w. QWidget::activateWindow asks nothing
// while Qt counts the window as active already, and it counts a window as active while a
// window it owns is, or the window that owns it.
void requestActivation(QWidget *w)
{
    if (QWindow *handle = w ? w->window()->windowHandle() : nullptr)
        handle->requestActivate();
}

} // namespace

VForm::VForm(const QString &className, Kind kind, QWidget *parent)
    : QWidget(parent), m_className(className), m_kind(kind)
{
    setAttribute(Qt::WA_DeleteOnClose, true);
    setObjectName(className);
    registry().append(QPointer<VForm>(this));
}

VForm::~VForm()
{
    auto &forms = registry();
    for (qsizetype i = forms.size() - 1; i >= 0; --i)
        if (forms[i].isNull() || forms[i].data() == this)
            forms.removeAt(i);
}

bool VForm::load()
{
    if (m_loaded)
        return true;
    m_loaded = true;
    QPointer<VForm> self(this);
    const bool ok = onLoad();
    if (!ok && self)
        unload();
    return ok;
}

bool VForm::unload()
{
    if (m_unloading)
        return true;
    if (!onQueryUnload())
        return false;
    m_unloading = true;
    setProperty("vformGone", true);
    onUnload();
    emit unloaded(this);
    if (m_sub) {
        QMdiSubWindow *sub = m_sub;
        m_sub = nullptr;
        // The window used before this one takes the activation and the focus now, before the
        // focus leaves this one along the focus chain (to the first window opened).
        QWidget *mainFocus = g_mainWindow ? g_mainWindow->focusWidget() : nullptr;
        if (g_area && (g_area->activeSubWindow() == sub || !mainFocus || sub->isAncestorOf(mainFocus))) {
            const QList<QMdiSubWindow *> order = g_area->subWindowList(QMdiArea::ActivationHistoryOrder);
            for (qsizetype i = order.size() - 1; i >= 0; --i) {
                QMdiSubWindow *back = order[i];
                if (back == sub || !back->isVisible() || back->isMinimized())
                    continue;
                g_area->setActiveSubWindow(back);
                // Also while the main window is not the active one: it gives this focus back.
                QWidget *inner = back->widget();
                QWidget *target = inner && inner->focusWidget() ? inner->focusWidget() : (inner ? inner : back);
                target->setFocus();
                break;
            }
        }
        sub->setWidget(nullptr);
        sub->hide();
        sub->deleteLater();
    }
    hide();
    if (m_holdDelete)
        m_deletePending = true;
    else
        deleteLater();
    return true;
}

void VForm::holdDeletion(bool hold)
{
    m_holdDelete = hold;
    if (!hold && m_deletePending) {
        m_deletePending = false;
        deleteLater();
    }
}

void VForm::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        event->accept();
        return;
    }
    if (unload())
        event->accept();
    else
        event->ignore();
}

bool VForm::event(QEvent *event)
{
    if (event->type() == QEvent::Show)
        m_hiddenWithOwner = false;
    return QWidget::event(event);
}

void VForm::hideWithOwner()
{
    if (!isVisible())
        return;
    hide();
    m_hiddenWithOwner = true;
}

void VForm::showForm(bool modal)
{
    if (m_kind == MdiChild && g_area) {
        if (!m_sub) {
            // The frame takes the window's own size (its design size): a window without a
            // layout has no size hint, and the frame would otherwise shrink to its title bar.
            const QSize own = testAttribute(Qt::WA_Resized) ? size() : QSize();
            const bool placed = testAttribute(Qt::WA_Moved);
            const QPoint at = pos();
            // The frame is sized before the area places it, so that the place fits the window.
            m_sub = new QMdiSubWindow(nullptr, m_frameFlags);
            m_sub->setWidget(this);
            m_sub->setAttribute(Qt::WA_DeleteOnClose, false);
            if (own.isValid())
                sizeFrameTo(own);
            // Near the window that opened it, when it has no place of its own.
            const QRect opener = m_nearOpener && !placed ? openerInArea() : QRect();
            g_area->addSubWindow(m_sub);
            if (placed)
                m_sub->move(at);
            else if (!opener.isEmpty())
                m_sub->move(WindowPlaces::nearOpener(opener, m_sub->size(), QRect(QPoint(0, 0), g_area->viewport()->size()),
                                                     WindowPlaces::step(m_sub)));
            m_sub->setWindowTitle(windowTitle());
            connect(this, &QWidget::windowTitleChanged, m_sub, &QWidget::setWindowTitle);
        }
        m_sub->show();
        show();
        return;
    }
    const Qt::WindowFlags flags = ownWindowFlags(m_kind == Dialog ? Qt::Dialog : Qt::Tool, windowFlags());
    if (g_mainWindow && parentWidget() != g_mainWindow)
        setParent(g_mainWindow, flags);
    else if (windowFlags() != flags && !isVisible())
        setWindowFlags(flags);
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    if (!isVisible()) {
        // A dialog has a fixed border: it keeps the size it opens with, grown at each showing
        // to what its layout needs for the font of the moment.
        if (m_kind == Dialog && (minimumSize() != maximumSize() || layout()))
            setFixedSize((testAttribute(Qt::WA_Resized) ? size() : sizeHint()).expandedTo(minimumSizeHint()));
        WindowPlaces::placeOwnWindow(this);
    }
    show();
}

QRect VForm::openerInArea() const
{
    if (!g_area)
        return QRect();
    const QRect opener = WindowPlaces::openerOnScreen(this);
    return opener.isEmpty() ? opener : QRect(g_area->viewport()->mapFromGlobal(opener.topLeft()), opener.size());
}

void VForm::sizeFrameTo(const QSize &inner)
{
    if (!m_sub || !g_area)
        return;
    const int frame = m_sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_sub);
    const int title = titleBarHeight();
    QSize outer(inner.width() + 2 * frame, inner.height() + title + frame);
    // Never larger than the area that holds it.
    const QSize room = g_area->viewport() ? g_area->viewport()->size() : g_area->size();
    if (room.width() > 0 && room.height() > 0)
        outer = outer.boundedTo(room);
    m_sub->resize(outer.expandedTo(m_sub->minimumSizeHint()));
}

int VForm::titleBarHeight() const
{
    return WindowPlaces::titleBarHeight(m_sub);
}

void VForm::focusForm()
{
    if (m_sub && g_area) {
        if (m_sub->isMinimized())
            m_sub->showNormal();
        g_area->setActiveSubWindow(m_sub);
        // A window of the area taking the focus takes the main window's activation from a
        // window of its own.
        if (g_mainWindow && g_mainWindow->isVisible() && QApplication::activeWindow() != g_mainWindow)
            requestActivation(g_mainWindow);
    } else {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    }
    setFocus();
}

void VForm::bringForward()
{
    showForm(false);
    focusForm();
}

void VForm::setMainArea(QMdiArea *area, QWidget *mainWindow)
{
    g_area = area;
    g_mainWindow = mainWindow;
}

QMdiArea *VForm::mainArea()
{
    return g_area;
}

QWidget *VForm::mainWindow()
{
    return g_mainWindow;
}

Qt::WindowFlags ownWindowFlags(Qt::WindowType type, Qt::WindowFlags own)
{
    Qt::WindowFlags hints = own & ~Qt::WindowType_Mask;
    if (!(hints & (Qt::CustomizeWindowHint | Qt::FramelessWindowHint)))
        hints |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    hints &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowFullscreenButtonHint | Qt::WindowContextHelpButtonHint);
    return type | hints;
}

void takeActivationBack(QWidget *w)
{
    if (!w || !w->isVisible())
        return;
    QPointer<QWidget> target(w->window());
    requestActivation(target);
    auto *watch = new QObject(target);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, watch, [target, watch](QWindow *now) {
        if (target && target->isVisible() && now && now != target->windowHandle())
            requestActivation(target);
        watch->deleteLater();
    });
    QTimer::singleShot(1000, watch, &QObject::deleteLater);
}

namespace FormRegistry {

QList<VForm *> snapshot()
{
    QList<VForm *> out;
    for (const auto &p : registry())
        if (p && !p->property("vformGone").toBool())
            out.append(p.data());
    return out;
}

QList<VForm *> byClass(const QString &className)
{
    QList<VForm *> out;
    for (VForm *f : snapshot())
        if (f->className() == className)
            out.append(f);
    return out;
}

VForm *findByTag(const QString &className, const QString &tag)
{
    for (VForm *f : byClass(className))
        if (f->Tag == tag)
            return f;
    return nullptr;
}

} // namespace FormRegistry
