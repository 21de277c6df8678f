/*
 * Lists acts by the beginning of their abbreviation and opens the chosen one in the main window.
 * Typed text goes from Combo1 to the throttle, which calls back to start or stop Timer1, restore
 * the row limit or run the query; fillCombo then rebuilds List1. Each row carries its title id and
 * full title, so a click needs no further query, while opening looks up the act's last version
 * first. The "more" row has the id -1 and refills the list without a limit. The window unloads
 * itself when it loses the activation.
 */
#include "search/frmAbrev.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

#include "library/DateFilter.h"
#include "platform/DeactivationWatch.h"
#include "library/DocLookups.h"
#include "platform/MainWindow.h"
#include "core/ProgramState.h"
#include "core/SettingKeys.h"
#include "platform/ButtonRow.h"
#include "platform/FontLayout.h"
#include "platform/Twips.h"
#include "platform/clsFontDialog.h"
#include "core/Clock.h"
#include "platform/WindowPlacement.h"
#include "core/clsOptions.h"

namespace {

// Role of the title id; the role after it (Qt::UserRole + 1) holds the full title. Id -1 marks the
// "more" row, and openSelected ignores negative ids.
constexpr int kItemId = Qt::UserRole;

// Only top and left have keys, since buildControls fixes the window's size.
const PlacementKeys kPlace{QString::fromLatin1(SettingKey::OPT_Abr_TOP), QString::fromLatin1(SettingKey::OPT_Abr_LEFT), QString(),
                           QString()};

} // namespace

frmAbrev::frmAbrev(cDB &db) : VForm(QStringLiteral("frmAbrev"), VForm::Floating), m_db(db)
{
    buildControls();
    TypingThrottle::Callbacks cb;
    cb.startTimer = [this] { Timer1->start(); };
    cb.stopTimer = [this] { Timer1->stop(); };
    cb.resetLimit = [this] { m_limit = QString::fromLatin1(AbrevLookup::kLimit20); };
    // Typed "ЗЗ" asks for the pattern "ЗЗ%". The list is filled first, then the box gets newText
    // with the cursor at its end, so typing goes on from there.
    cb.query = [this](const QString &typed, const QString &newText) {
        fillCombo(typed + QLatin1Char('%'));
        // Without this flag setText would raise textChanged, and the throttle would take its own
        // text for new typing.
        m_settingText = true;
        Combo1->setText(newText);
        Combo1->setCursorPosition(int(newText.size()));
        m_settingText = false;
    };
    m_throttle = std::make_unique<TypingThrottle>(std::move(cb));
}

void frmAbrev::buildControls()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    setFont(f);

    Combo1 = new QLineEdit(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    QFont bf(QStringLiteral("Arial"));
    bf.setPointSize(9);
    cmdOpen = new QPushButton(QStringLiteral("Отвори Документ"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setFont(bf);
    FontLayout::setDesignMinimum(cmdOpen, QSize(Twips::toPixels(1695), Twips::toPixels(495)));
    cmdCancel = new QPushButton(QStringLiteral("Излез"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setFont(bf);
    FontLayout::setDesignMinimum(cmdCancel, QSize(Twips::toPixels(855), Twips::toPixels(495)));
    Frame1 = new QGroupBox(QStringLiteral("Пълно заглавие"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtTitle = new QPlainTextEdit(Frame1);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setReadOnly(true);
    txtTitle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A text edit receives its mouse events on the viewport, so a filter on txtTitle itself would
    // not see the double click.
    txtTitle->viewport()->installEventFilter(this);

    // The box, the list and its buttons; the full title in its frame below them.
    auto *buttons = new ButtonRow;
    buttons->addLeft(cmdOpen);
    buttons->addRight(cmdCancel);
    auto *top = new QVBoxLayout;
    top->setContentsMargins(Twips::toPixels(120), Twips::toPixels(60), Twips::toPixels(120), 0);
    top->setSpacing(Twips::toPixels(75));
    top->addWidget(Combo1);
    top->addWidget(List1, 1);
    top->addLayout(buttons);
    auto *inFrame = new QVBoxLayout(Frame1);
    inFrame->setContentsMargins(Twips::toPixels(120), Twips::toPixels(60), Twips::toPixels(120), Twips::toPixels(105));
    inFrame->addWidget(txtTitle);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, Twips::toPixels(60));
    all->setSpacing(Twips::toPixels(105));
    all->addLayout(top, 27);
    all->addWidget(Frame1, 21);
    FontLayout::keepSize(this, QSize(Twips::toPixels(3990), Twips::toPixels(6435)), FontLayout::Sizing::Fixed);
    Combo1->installEventFilter(this);
    List1->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer repeats until the throttle's stopTimer callback, onLoad or onUnload stops it.
    Timer1->setInterval(Clock::interval(1400));

    connect(Combo1, &QLineEdit::textChanged, this, [this] {
        if (!m_settingText)
            Combo1_Change();
    });
    connect(Combo1, &QLineEdit::returnPressed, this, &frmAbrev::openSelected);
    connect(Timer1, &QTimer::timeout, this, &frmAbrev::Timer1_Timer);
    // A click raises Click once: by the change of the row, or on the row already chosen.
    connect(List1, &QListWidget::currentRowChanged, this, [this] {
        m_rowJustChanged = true;
        List1_Click();
    });
    // For a click on another row, currentRowChanged comes first: it runs List1_Click and sets the
    // flag, and itemClicked then only clears it. A click on the current row changes nothing, so
    // with the flag down List1_Click runs from here.
    connect(List1, &QListWidget::itemClicked, this, [this] {
        if (!m_rowJustChanged)
            List1_Click();
        m_rowJustChanged = false;
    });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] {
        if (List1->currentRow() >= 0)
            openSelected();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { unload(); });
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, [this] { unload(); });
    // The QPointer becomes null when the form is destroyed, so a late call of the watch does
    // nothing.
    new DeactivationWatch(this, [self = QPointer<frmAbrev>(this)] {
        if (self)
            self->unload();
    });
}

frmAbrev *frmAbrev::ShowMe(cDB &db)
{
    frmAbrev *f = FormRegistry::single<frmAbrev>(QStringLiteral("frmAbrev"), [&db] { return new frmAbrev(db); });
    if (!f)
        return nullptr;
    f->bringForward();
    f->Combo1->setFocus(Qt::ActiveWindowFocusReason);
    return f;
}

void frmAbrev::setTexts()
{
    clsOptions &o = ModStaticOptions::GetOptions();
    setWindowTitle(o.DBProperty(QString::fromLatin1(SettingKey::TXT_ABREV_TITLE)));
    cmdOpen->setText(o.DBProperty(QString::fromLatin1(SettingKey::TXT_ABREV_OPENDOC)));
    cmdCancel->setText(o.DBProperty(QString::fromLatin1(SettingKey::TXT_EXIT)));
    Frame1->setTitle(o.DBProperty(QString::fromLatin1(SettingKey::TXT_ABREV_FULLTITLE)));
}

// The limit has to be set before fillCombo, which hands it to the query. The place is settled
// before the list is filled.
bool frmAbrev::onLoad()
{
    oFontDlg().SetToForm(this, QString(), false);
    Timer1->stop();
    m_limit = QString::fromLatin1(AbrevLookup::kLimit20);
    setTexts();

    // The stored place; a top too low for the main window comes back to 120 twips. Without
    // one the window opens near what opened it, over the main window's working area.
    const QWidget *main = VForm::mainWindow();
    const auto top = WindowPlacement::storedTwips(kPlace.top);
    const auto left = WindowPlacement::storedTwips(kPlace.left);
    if (top || left) {
        // The starting point supplies whichever coordinate is not stored. With only left stored,
        // the top stays 1200 twips (5/6 inch) below the main window's top.
        QPoint at = main ? main->geometry().topLeft() + QPoint(Twips::toPixels(1200), Twips::toPixels(1200)) : pos();
        if (top)
            at.setY(Twips::toPixels(main ? WindowPlacement::topAboveBottom(*top, main->height()) : *top));
        if (left)
            at.setX(Twips::toPixels(*left));
        move(at);
    }

    // "%" matches every abbreviation, so the window opens with the first rows up to the limit.
    fillCombo(QStringLiteral("%"));
    return true;
}

void frmAbrev::onUnload()
{
    Timer1->stop();
    WindowPlacement::save(this, kPlace);
}

// Replaces all rows by those matching the pattern under the current law date condition and
// m_limit. The old items are deleted, so a caller must not use an item pointer it took before the
// call.
void frmAbrev::fillCombo(const QString &pattern)
{
    List1->hide();
    List1->clear();
    const QList<AbrevLookup::Row> rows =
        AbrevLookup::Fetch(m_db, pattern, ProgramState::instance().sLawDateWhere, m_limit);
    {
        // Keeps currentRowChanged from running List1_Click while the rows are being added.
        const QSignalBlocker block(List1);
        for (const AbrevLookup::Row &r : rows) {
            auto *item = new QListWidgetItem(r.ar, List1);
            item->setData(kItemId, r.id);
            // The "more" row gets no tooltip, as it stands for no act.
            if (r.id >= 0)
                item->setToolTip(r.tt);
            item->setData(Qt::UserRole + 1, r.tt);
        }
    }
    // Pending events are handled while the list is still hidden, so handlers may run here before
    // the caller goes on.
    QCoreApplication::processEvents();
    List1->show();
}

void frmAbrev::Combo1_Change()
{
    m_throttle->textChanged(Combo1->text());
}

void frmAbrev::Timer1_Timer()
{
    // Passes the text as it is now, which may be longer than at the last textChanged that started
    // the timer.
    m_throttle->intervalEnded(Combo1->text());
    QCoreApplication::processEvents();
}

void frmAbrev::List1_Click()
{
    QListWidgetItem *item = List1->currentItem();
    if (!item)
        return;
    // The "more" row repeats the query for the same beginning with an empty limit clause: with
    // "ЗЗД" in the box the pattern is again "ЗЗД%". The limit stays off until the throttle calls
    // resetLimit or the form loads again. The return matters, because fillCombo has deleted the
    // item.
    if (item->data(kItemId).toInt() == -1) {
        m_limit.clear();
        txtTitle->clear();
        fillCombo(Combo1->text() + QLatin1Char('%'));
        return;
    }
    txtTitle->setPlainText(item->data(Qt::UserRole + 1).toString());
}

void frmAbrev::List1_DblClick()
{
    QListWidgetItem *item = List1->currentItem();
    if (!item)
        return;
    // There is no act to open here, so a double click does the work of a click and loads the
    // remaining rows.
    if (item->data(kItemId).toInt() == -1) {
        List1_Click();
        return;
    }
    openSelected();
}

bool frmAbrev::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true also keeps the text edit from selecting the word under the mouse.
    if (watched == txtTitle->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        openSelected();
        return true;
    }
    if (watched == Combo1 && event->type() == QEvent::KeyPress) {
        // Down goes on from the box into the list: to its first row, or the one after the
        // row chosen.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && List1->count() > 0) {
            // With no row chosen, currentRow is -1 and the result is 0. On the last of 20 rows,
            // min(20, 19) stays at 19. Setting the row raises currentRowChanged, so the title
            // appears as after a click, and reaching the "more" row loads the rest.
            const int row = std::min(List1->currentRow() + 1, List1->count() - 1);
            List1->setFocus(Qt::TabFocusReason);
            List1->setCurrentRow(row);
            return true;
        }
    }
    if (watched == List1 && event->type() == QEvent::KeyPress) {
        // Enter in the list is a double click on the chosen row: the act opens.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            List1_DblClick();
            return true;
        }
    }
    return VForm::eventFilter(watched, event);
}

// Rows carry a title id, but the main window navigates by version id. The last version is
// therefore looked up at the moment of opening, under the date filter then in force. With no
// selection, the "more" row, or no version found (0 or less), nothing opens.
void frmAbrev::openSelected()
{
    QListWidgetItem *item = List1->currentItem();
    if (!item)
        return;
    const int32_t id = item->data(kItemId).toInt();
    if (id < 0)
        return;
    const int32_t lid = DocLookups::GetDocLastVeridByTitid(m_db, id, DateFilter::current());
    if (lid <= 0)
        return;
    if (MainWindowApi *m = MainWindow::get())
        m->docNavigate({lid, QStringLiteral("1"), QStringLiteral("top"), QString()});
}
