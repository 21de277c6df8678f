#include "platform/FontLayout.h"

#include <QEvent>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// The frame a style draws around a push button's contents, across and down.
QSize buttonFrame(const QPushButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (b->autoDefault() || b->isDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    opt.rect = QRect(0, 0, 100, 100);
    const QRect inside = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    return QSize(std::max(0, opt.rect.width() - inside.width()), std::max(0, opt.rect.height() - inside.height()));
}

// The height a push button's text needs inside its frame, with a pixel above and below.
int textHeight(const QPushButton *b)
{
    return b->fontMetrics().height() + buttonFrame(b).height() + 2;
}

} // namespace

TextButton::TextButton(const QString &text, QWidget *parent, int designWidth)
    : QPushButton(text, parent), m_designWidth(designWidth)
{
}

QSize TextButton::sizeHint() const
{
    const int text = fontMetrics().horizontalAdvance(QString(this->text()).remove(QLatin1Char('&')));
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this);
    return QSize(std::max(m_designWidth, text + buttonFrame(this).width() + margin), textHeight(this));
}

QSize TextButton::minimumSizeHint() const
{
    return sizeHint();
}

namespace FontLayout {

namespace {

const QString kName = QStringLiteral("FontLayout::SizeKeeper");
const char *const kDesign = "fontLayoutDesignMinimum";

// A control with a design minimum: its least size from the design and its hints.
void updateControl(QWidget *w)
{
    const QVariant design = w->property(kDesign);
    if (!design.isValid())
        return;
    const QSize floor = design.toSize();
    // What the control's hints ask for at least: in a direction its size policy does not let it
    // shrink, its size hint, else its least size hint (as a layout takes them).
    const QSizePolicy policy = w->sizePolicy();
    const QSize hint = w->sizeHint();
    const QSize least = w->minimumSizeHint();
    QSize need = floor.expandedTo(QSize(policy.horizontalPolicy() & QSizePolicy::ShrinkFlag ? least.width() : hint.width(),
                                        policy.verticalPolicy() & QSizePolicy::ShrinkFlag ? least.height() : hint.height()));
    // A push button with a design height keeps it while its text fits: the style's own
    // height of a button is higher than the forms were drawn for.
    if (const auto *button = qobject_cast<const QPushButton *>(w); button && floor.height() > 0) {
        need.setHeight(std::max(floor.height(), textHeight(button)));
        if (w->maximumHeight() != need.height())
            w->setMaximumHeight(need.height());
    }
    if (w->minimumSize() != need)
        w->setMinimumSize(need);
}

void updateControls(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>())
        updateControl(w);
}

class SizeKeeper : public QObject {
public:
    SizeKeeper(QWidget *window, const QSize &design, Sizing sizing)
        : QObject(window), m_window(window), m_design(design), m_sizing(sizing)
    {
        setObjectName(kName);
        if (QLayout *l = window->layout())
            l->setSizeConstraint(QLayout::SetNoConstraint);
        window->installEventFilter(this);
        apply();
    }

    void apply()
    {
        if (!m_window || m_applying || !m_window->layout())
            return;
        m_applying = true;
        updateControls(m_window);
        const QSize need = needed(m_window, m_design, m_sizing);
        if (m_sizing == Sizing::Fixed) {
            if (m_window->minimumSize() != need || m_window->maximumSize() != need)
                m_window->setFixedSize(need);
        } else if (m_window->minimumSize() != need) {
            m_window->setMinimumSize(need);
        }
        // A child window's frame is sized by its area's arrangements, which know only the
        // frame's own least size: it is the window's, with the frame around it.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(m_window->parentWidget())) {
            const QSize frame = sub->minimumSizeHint();
            if (sub->minimumSize() != frame)
                sub->setMinimumSize(frame);
        }
        m_applying = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::LayoutRequest:
            case QEvent::FontChange:
            case QEvent::StyleChange:
            case QEvent::Show:
                apply();
                break;
            case QEvent::Resize:
                if (m_window->layout() && m_window->layout()->hasHeightForWidth())
                    apply();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

public:
    QSize design() const { return m_design; }
    void setDesign(const QSize &design)
    {
        m_design = design;
        apply();
    }

private:
    QPointer<QWidget> m_window;
    QSize m_design;
    Sizing m_sizing;
    bool m_applying = false;
};

} // namespace

QSize needed(const QWidget *window, const QSize &design, Sizing sizing)
{
    QLayout *l = window->layout();
    if (!l)
        return design;
    const QSize least = l->minimumSize();
    int width = std::max(design.width(), least.width());
    if (sizing == Sizing::Minimum)
        width = std::max(width, std::min(window->width(), window->maximumWidth()));
    int height = std::max(design.height(), least.height());
    if (l->hasHeightForWidth())
        height = std::max(height, l->minimumHeightForWidth(width));
    if (sizing == Sizing::Minimum)
        width = std::max(design.width(), least.width());
    return QSize(width, height);
}

void keepSize(QWidget *window, const QSize &design, Sizing sizing)
{
    if (!window)
        return;
    new SizeKeeper(window, design, sizing);
}

void setDesignMinimum(QWidget *control, const QSize &design)
{
    if (!control)
        return;
    control->setProperty(kDesign, design);
    updateControl(control);
}

namespace {

SizeKeeper *keeperOf(const QWidget *window)
{
    QObject *keeper = window ? window->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly) : nullptr;
    return static_cast<SizeKeeper *>(keeper);
}

} // namespace

void refresh(QWidget *window)
{
    if (SizeKeeper *keeper = keeperOf(window))
        keeper->apply();
}

void setDesignSize(QWidget *window, const QSize &design)
{
    if (SizeKeeper *keeper = keeperOf(window))
        keeper->setDesign(design);
}

QSize designSize(const QWidget *window)
{
    const SizeKeeper *keeper = keeperOf(window);
    return keeper ? keeper->design() : QSize();
}

} // namespace FontLayout
