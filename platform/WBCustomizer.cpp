/*
 * Sits as an event filter on one browser and its viewport, and turns context-menu events and
 * chosen key presses into signals. A key goes from its Qt code through keyCodeOf and shiftStateOf
 * to a lookup in the accelerator table, and the answer decides whether it is swallowed, raised or
 * left alone. Dialogs take a second path: their widgets are announced one by one with a class name
 * and a text, whether the dialog is the page setup or one the browser opens. The table belongs to
 * the customizer, so it survives a change of browser.
 */
#include "platform/WBCustomizer.h"

#include "platform/HtmlView.h"
#include "platform/PageSetupDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

WBCustomizer::WBCustomizer(QObject *parent) : QObject(parent) {}

WBCustomizer::~WBCustomizer()
{
    Attach(nullptr);
}

// The old browser is released first, so one browser at a time feeds the filter, and attaching the
// same one again leaves a single filter and a single connection. View and viewport are separate
// widgets with events of their own, hence two filters.
void WBCustomizer::Attach(HtmlView *browser)
{
    if (m_browser) {
        m_browser->removeEventFilter(this);
        m_browser->viewport()->removeEventFilter(this);
        disconnect(m_browser, nullptr, this, nullptr);
    }
    m_browser = browser;
    if (m_browser) {
        m_browser->installEventFilter(this);
        m_browser->viewport()->installEventFilter(this);
        connect(m_browser, &HtmlView::DialogOpening, this, &WBCustomizer::reportDialog);
    }
}

void WBCustomizer::EnableAccelerator(int keyCode, int shiftState, bool enabled)
{
    // Ctrl+F5 is stored as 116 * 1000 + 17 = 116017. The shift states stay below 1000, so two
    // combinations cannot share a slot; naming one again replaces its setting.
    m_accelerators.insert(keyCode * 1000 + shiftState, enabled);
}

int WBCustomizer::acceleratorState(int keyCode, int shiftState) const
{
    const auto it = m_accelerators.constFind(keyCode * 1000 + shiftState);
    if (it == m_accelerators.constEnd())
        return -1;
    return it.value() ? 1 : 0;
}

// Qt::Key_F5 gives 112 + 4 = 116. Keys outside the three ranges give -1, and the filter then
// passes them on without a lookup.
int WBCustomizer::keyCodeOf(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 48 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    return -1;
}

// One modifier wins, Ctrl before Alt before Shift: Ctrl+Shift+F finds the same entry as Ctrl+F.
int WBCustomizer::shiftStateOf(Qt::KeyboardModifiers m)
{
    if (m & Qt::ControlModifier)
        return 17;
    if (m & Qt::AltModifier)
        return 18;
    if (m & Qt::ShiftModifier)
        return 16;
    return 0;
}

QWidget *WBCustomizer::WindowHandle() const
{
    return m_browser ? m_browser->window() : nullptr;
}

QString WBCustomizer::windowClass(const QWidget *w)
{
    if (!w)
        return QString();
    // A winClass property set on the widget overrides everything derived from its type below.
    const QString set = w->property("winClass").toString();
    if (!set.isEmpty())
        return set;
    if (w->isWindow())
        return QStringLiteral("#32770");
    if (qobject_cast<const QLabel *>(w))
        return QStringLiteral("Static");
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QGroupBox *>(w))
        return QStringLiteral("Button");
    if (qobject_cast<const QLineEdit *>(w))
        return QStringLiteral("Edit");
    if (qobject_cast<const QComboBox *>(w))
        return QStringLiteral("ComboBox");
    return QString::fromLatin1(w->metaObject()->className());
}

static QString windowText(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    return w ? w->windowTitle() : QString();
}

void WBCustomizer::reportDialog(QDialog *dialog)
{
    if (!dialog)
        return;
    emit EnumDlgWindows(dialog, windowClass(dialog), dialog, dialog->windowTitle());
    // The search is recursive, so controls inside group boxes are reported too; nested windows are
    // skipped, but not the controls inside them.
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (w->isWindow())
            continue;
        emit EnumDlgWindows(dialog, windowClass(w), w, windowText(w));
    }
}

bool WBCustomizer::ShowPageSetup()
{
    PageSetupDialog dialog(WindowHandle());
    // Directly connected slots run inside these emits, so what they change is in place before
    // exec() shows the dialog.
    emit EnumDlgWindows(&dialog, windowClass(&dialog), &dialog, dialog.windowTitle());
    for (QWidget *w : dialog.childWindows())
        emit EnumDlgWindows(&dialog, windowClass(w), w, windowText(w));
    return dialog.exec() == QDialog::Accepted;
}

bool WBCustomizer::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_browser || (watched != m_browser && watched != m_browser->viewport()))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu: {
        bool cancel = false;
        emit OnContextMenu(cancel);
        event->accept();
        return true; // the browser's own menu never shows
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        const int code = keyCodeOf(k->key());
        if (code < 0)
            break;
        const int shift = shiftStateOf(k->modifiers());
        const int state = acceleratorState(code, shift);
        if (state < 0)
            break;
        // Accepting the override makes Qt deliver the key as a KeyPress, which comes back through
        // this filter and raises the signal. A disabled key is stopped later, at its KeyPress.
        if (event->type() == QEvent::ShortcutOverride) {
            // An enabled key comes to the browser as a key press, not as a shortcut elsewhere.
            if (state == 1) {
                event->accept();
                return true;
            }
            break;
        }
        if (state == 0) {
            event->accept();
            return true;
        }
        // Unlike the lookup state, these bits add up: Ctrl+Shift gives 16 + 4 = 20.
        int ext = 0;
        if (k->modifiers() & Qt::ControlModifier)
            ext |= 16;
        if (k->modifiers() & Qt::ShiftModifier)
            ext |= 4;
        if (k->modifiers() & Qt::AltModifier)
            ext |= 1;
        bool cancel = false;
        // A slot may delete this customizer; the guard then ends the filter before it touches the
        // object again.
        QPointer<WBCustomizer> self(this);
        emit OnAcceleratorDown(code, ext, cancel);
        if (!self)
            return true;
        if (cancel) {
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
