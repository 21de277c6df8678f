#include "updates/frmUpdatesFromInet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Clock.h"
#include "updates/HalfEven.h"
#include "core/SettingKeys.h"
#include "platform/ButtonRow.h"
#include "platform/FontLayout.h"
#include "platform/Twips.h"
#include "updates/UpdateServerClient.h"
#include "updates/UpdatesFolder.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "updates/frmUpdatesFromFile.h"
#include "core/mdCrypting.h"

namespace {

// A row of the list wraps its text within its column and is as high as that text. Its
// height and its painting come from one routine (textPlace): the same font, width,
// margins and flags, so that the text fits its row by construction on any machine.
class WrappedRowDelegate : public QStyledItemDelegate {
public:
    explicit WrappedRowDelegate(QTreeView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        o.rect = QRect(0, 0, m_view->columnWidth(index.column()), kTall);
        const int icon = o.features & QStyleOptionViewItem::HasDecoration ? o.decorationSize.height() : 0;
        return QSize(o.rect.width(), std::max(icon, textPlace(o).height()) + 2 * verticalMargin(o));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QRect place = textPlace(o);
        const QString text = o.text;
        // The style draws the row's background, selection, focus and picture; the text is ours.
        o.text.clear();
        style(o)->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        if (text.isEmpty() || place.width() <= 0)
            return;
        const QPalette::ColorGroup group = !(o.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (o.state & QStyle::State_Active)  ? QPalette::Normal
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setFont(o.font);
        painter->setPen(o.palette.color(group, o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(place, textFlags(o), text);
        painter->restore();
    }

private:
    static constexpr int kTall = 1 << 20;

    static QStyle *style(const QStyleOptionViewItem &o) { return o.widget ? o.widget->style() : QApplication::style(); }
    static int textFlags(const QStyleOptionViewItem &o)
    {
        return int(o.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap;
    }
    static int verticalMargin(const QStyleOptionViewItem &o)
    {
        return style(o)->pixelMetric(QStyle::PM_FocusFrameVMargin, &o, o.widget) + 1;
    }
    // Where the text of a cell at o.rect goes and how much room it takes: the style's text
    // column less its margins across, as many lines down as the text needs in o's font on
    // the widget, centred in a row that is higher than its text (the picture's height).
    static QRect textPlace(const QStyleOptionViewItem &o)
    {
        const QFontMetrics metrics(o.font, o.widget);
        const int hMargin = style(o)->pixelMetric(QStyle::PM_FocusFrameHMargin, &o, o.widget) + 1;
        const QRect column = style(o)->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget).adjusted(hMargin, 0, -hMargin, 0);
        int height = metrics.height();
        if (!o.text.isEmpty() && column.width() > 0)
            height = std::max(height, metrics.boundingRect(QRect(0, 0, column.width(), kTall), textFlags(o), o.text).height());
        const int free = o.rect.height() - 2 * verticalMargin(o) - height;
        return QRect(column.left(), o.rect.top() + verticalMargin(o) + std::max(0, free / 2), column.width(), height);
    }

    QTreeView *m_view;
};

// The seconds the original transfer control was given; a request has one more.
constexpr int kRequestTimeout = 10;
// A list of updates is a few lines; anything this long is no list.
constexpr qint64 kMaxListBytes = 1024 * 1024;

constexpr int kTagRole = Qt::UserRole;
constexpr int kSizeRole = Qt::UserRole + 1;
constexpr int kIconRole = Qt::UserRole + 2;

QString text(const char *key)
{
    return Texts::Get(QString::fromLatin1(key));
}

QString option(const char *key)
{
    return ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(key));
}

// The three pictures of the list: a grey dot (waiting), a green tick, a red cross.
QIcon rowPicture(int icon)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (icon) {
    case frmUpdatesFromInet::IconApplied:
        p.setPen(QPen(QColor(0x2e, 0x8b, 0x32), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    case frmUpdatesFromInet::IconFailed:
        p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    default:
        p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1.2));
        p.setBrush(QColor(0xc8, 0xc8, 0xc8));
        p.drawEllipse(QRectF(4, 4, 8, 8));
        break;
    }
    return QIcon(pm);
}

// Milliseconds since the machine started, as an unsigned 32-bit number.
quint32 tickCount()
{
    QElapsedTimer t;
    t.start();
    return static_cast<quint32>(static_cast<quint64>(t.msecsSinceReference()) & 0xffffffffu);
}

} // namespace

frmUpdatesFromInet::frmUpdatesFromInet(QWidget *parent) : VForm(QStringLiteral("frmUpdatesFromInet"), Dialog, parent)
{
    buildControls();
    m_client = new UpdateServerClient(this);
    m_client->stopRequested = [this] { return m_stop; };
    connect(m_client, &UpdateServerClient::StateChanged, this, &frmUpdatesFromInet::onState);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmUpdatesFromInet::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUpdatesFromInet::cmdCancel_Click);
}

frmUpdatesFromInet::~frmUpdatesFromInet() = default;

void frmUpdatesFromInet::buildControls()
{
    setWindowTitle(QStringLiteral("Актуализация на базата данни"));
    lblStatus = new QLabel(QStringLiteral("Свързване..."), this);
    lblStatus->setIndent(4);
    FontLayout::setDesignMinimum(lblStatus, QSize(0, Twips::toPixels(375)));
    // The status line wraps, and the layout moves what lies below it down until all of it shows.
    lblStatus->setWordWrap(true);
    lvUpdates = new QTreeWidget(this);
    lvUpdates->setRootIsDecorated(false);
    lvUpdates->setUniformRowHeights(false);
    lvUpdates->setWordWrap(true);
    lvUpdates->setItemDelegate(new WrappedRowDelegate(lvUpdates));
    lvUpdates->setHeaderLabels({QStringLiteral("Актуализация от"), QStringLiteral("Големина"), QStringLiteral("id")});
    lvUpdates->header()->setStretchLastSection(false);
    lvUpdates->header()->resizeSection(0, Twips::toPixels(5000));
    lvUpdates->header()->resizeSection(1, Twips::toPixels(1100));
    lvUpdates->setColumnHidden(2, true);
    lvUpdates->setIconSize(QSize(16, 16));
    cmdUpdate = new QPushButton(QStringLiteral("Актуализиране"), this);
    cmdUpdate->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("Отказ"), this);
    for (QPushButton *b : {cmdUpdate, cmdCancel})
        FontLayout::setDesignMinimum(b, QSize(Twips::toPixels(1575), Twips::toPixels(375)));

    // The progress panel, under the buttons while the update loop runs (50 twips below them).
    m_progressPanel = new QWidget(this);
    fraUpdate = new QGroupBox(QStringLiteral("В процес на обновяване..."), m_progressPanel);
    auto *panel = new QVBoxLayout(m_progressPanel);
    panel->setContentsMargins(Twips::toPixels(15), Twips::toPixels(50), 0, 0);
    panel->addWidget(fraUpdate);
    Label1 = new QLabel(QStringLiteral("Общо приложени обновявания..."), fraUpdate);
    lbUpdates[0] = new QLabel(QStringLiteral("0%"), fraUpdate);
    pbUpdates[0] = new QProgressBar(fraUpdate);
    Label2 = new QLabel(QStringLiteral("Текущо обновяване..."), fraUpdate);
    lbUpdates[1] = new QLabel(QStringLiteral("0%"), fraUpdate);
    pbUpdates[1] = new QProgressBar(fraUpdate);
    auto *bars = new QGridLayout(fraUpdate);
    bars->setContentsMargins(Twips::toPixels(90), Twips::toPixels(30), Twips::toPixels(90), Twips::toPixels(90));
    bars->setVerticalSpacing(0);
    bars->addWidget(Label1, 0, 0);
    bars->addWidget(lbUpdates[0], 0, 1);
    bars->addWidget(pbUpdates[0], 1, 0, 1, 2);
    bars->addItem(new QSpacerItem(0, Twips::toPixels(150), QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    bars->addWidget(Label2, 3, 0);
    bars->addWidget(lbUpdates[1], 3, 1);
    bars->addWidget(pbUpdates[1], 4, 0, 1, 2);
    bars->setColumnStretch(0, 1);
    for (int i = 0; i < 2; ++i) {
        lbUpdates[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FontLayout::setDesignMinimum(lbUpdates[i], QSize(Twips::toPixels(975), 0));
        FontLayout::setDesignMinimum(pbUpdates[i], QSize(0, Twips::toPixels(300)));
        pbUpdates[i]->setTextVisible(false);
        pbUpdates[i]->setRange(0, 100);
        pbUpdates[i]->setValue(0);
    }
    FontLayout::setDesignMinimum(fraUpdate, QSize(Twips::toPixels(6480), Twips::toPixels(1680)));
    m_progressPanel->hide();

    auto *buttons = new ButtonRow;
    buttons->setSpacing(Twips::toPixels(105));
    buttons->addRight(cmdUpdate);
    buttons->addRight(cmdCancel);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, Twips::toPixels(120), Twips::toPixels(60), 0);
    all->setSpacing(0);
    all->addWidget(lblStatus);
    all->addSpacing(Twips::toPixels(105));
    all->addWidget(lvUpdates, 1);
    all->addSpacing(Twips::toPixels(105));
    all->addLayout(buttons);
    all->addSpacing(Twips::toPixels(90));
    all->addWidget(m_progressPanel);
    FontLayout::keepSize(this, QSize(Twips::toPixels(6555), Twips::toPixels(2625)), FontLayout::Sizing::Fixed);
}

void frmUpdatesFromInet::showProgressPanel(bool show)
{
    // The window grows by the panel (the frame and the 50 twips above it) while the loop
    // runs, and takes its height back after it.
    if (show == m_progressPanel->isVisible())
        return;
    const QSize design = FontLayout::designSize(this);
    m_progressPanel->setVisible(show);
    if (show) {
        m_grownBy = m_progressPanel->minimumSizeHint().height();
        FontLayout::setDesignSize(this, QSize(design.width(), height() + m_grownBy));
    } else {
        FontLayout::setDesignSize(this, QSize(design.width(), Twips::toPixels(2625)));
        m_grownBy = 0;
    }
}

bool frmUpdatesFromInet::onLoad()
{
    oFontDlg().SetToForm(this, QString(), false);
    m_activated = false;
    m_client->headerTimeoutMs = (kRequestTimeout + 1) * 1000;
    m_client->inactivityMs = (kRequestTimeout + 1) * 1000;
    cDB *db = ModStaticOptions::GetOptions().DB();
    if (!db)
        return true;
    m_lastUpdateId = UpdateList::LastUpdateId(*db);
    const std::optional<UpdateList::Issue> issue = UpdateList::NewestIssue(*db);
    if (!issue)
        return true;
    SetTexts(issue->number);
    const QString day = mdCrypting::LongDate(mdCrypting::DateOfKey(issue->dateKey));
    if (!day.isEmpty())
        setWindowTitle(windowTitle() + day);
    return true;
}

void frmUpdatesFromInet::SetTexts(int issue)
{
    setWindowIcon(QIcon());
    setWindowTitle(text(SettingKey::TXT_AKTUALNA_DO) + QLatin1Char(' ') + text(SettingKey::TXT_DVBR) + QString::number(issue)
                   + QLatin1Char(' ') + text(SettingKey::TXT_OT) + QLatin1Char(' '));
    cmdUpdate->setText(text(SettingKey::TXT_UPDATE_INET_UPDATING));
    cmdCancel->setText(text(SettingKey::TXT_CANCEL));
    showStatus(text(SettingKey::TXT_UPDATE_INET_CONNECTING));
}

void frmUpdatesFromInet::showStatus(const QString &t)
{
    lblStatus->setText(t);
    lblStatus->repaint();
}

void frmUpdatesFromInet::SetStatus(const QString &t)
{
    m_showStates = false;
    showStatus(t);
    cmdCancel->setText(text(SettingKey::TXT_UPDATE_INET_CLOSE));
}

QString frmUpdatesFromInet::requestFailure(const char *otherwise) const
{
    if (m_client->certificateRefused())
        return text(SettingKey::TXT_UPDATE_INET_BADCERT);
    switch (m_client->redirectEnd()) {
    case UpdateServerClient::RedirectRefused:
        return text(SettingKey::TXT_UPDATE_INET_BADREDIRECT);
    case UpdateServerClient::RedirectLoop:
        return text(SettingKey::TXT_UPDATE_INET_REDIRECTLOOP);
    default:
        return text(otherwise);
    }
}

void frmUpdatesFromInet::SetProgress(int bar, int n)
{
    // A download reports every piece it writes: only a new figure is shown and painted.
    const QString shown = QString::number(n) + QStringLiteral(" %");
    if (pbUpdates[bar]->value() == n && lbUpdates[bar]->text() == shown)
        return;
    if (pbUpdates[bar]->maximum() < n)
        pbUpdates[bar]->setMaximum(n);
    pbUpdates[bar]->setValue(n);
    // The bar repaints itself only after a step of several pixels; a partial paint under
    // its label would otherwise leave it behind for good.
    pbUpdates[bar]->update();
    lbUpdates[bar]->setText(shown);
}

void frmUpdatesFromInet::onState(int state)
{
    // Once stopped or settled, the status line keeps what was said last.
    if (m_stop || !m_showStates)
        return;
    QString t;
    switch (state) {
    case UpdateServerClient::StateConnecting:
    case UpdateServerClient::StateRequestSent:
        t = text(SettingKey::TXT_UPDATE_INET_CONNECTING);
        break;
    case UpdateServerClient::StateReceiving:
    case UpdateServerClient::StateCompleted:
        t = text(SettingKey::TXT_UPDATE_INET_CONNSUCCESS)
            + text(m_currentRow == 0 ? SettingKey::TXT_UPDATE_INET_CHECKUPDATES : SettingKey::TXT_UPDATE_INET_DLUPDATE);
        break;
    case UpdateServerClient::StateDisconnected:
        t = text(SettingKey::TXT_UPDATE_INET_CONNECTIONDROPPED);
        break;
    default:
        t = text(SettingKey::TXT_UPDATE_INET_ERRTALKINGTOSERVER);
        break;
    }
    showStatus(t);
}

void frmUpdatesFromInet::showEvent(QShowEvent *event)
{
    VForm::showEvent(event);
    if (!m_activated)
        QTimer::singleShot(0, this, &frmUpdatesFromInet::Activate);
}

void frmUpdatesFromInet::endWork()
{
    if (m_working > 0)
        --m_working;
    if (m_working == 0 && m_closeWhenDone) {
        m_closeWhenDone = false;
        close();
    }
}

void frmUpdatesFromInet::Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    m_stop = false;
    m_currentRow = 0;
    QPointer<frmUpdatesFromInet> self(this);
    ++m_working;
    const QUrl url = UpdateServerClient::ListAddress(option(SettingKey::ListUpdatesPage), m_lastUpdateId);
    m_showStates = true;
    const UpdateServerClient::Result r = m_client->Execute(url);
    if (!self)
        return;
    using R = UpdateServerClient::Result;
    if (r == R::Stopped) {
        // The cancel button has said so already.
    } else if (r == R::TimedOut) {
        SetStatus(text(SettingKey::TXT_UPDATE_INET_NORESPONSE));
        m_stop = true;
    } else if (r != R::Ok) {
        SetStatus(requestFailure(SettingKey::TXT_UPDATE_INET_ERRCONNECTING));
        m_stop = true;
    } else if (!m_client->isSuccess()) {
        // An error page is no list, and no empty list either.
        SetStatus(text(SettingKey::TXT_UPDATE_INET_ERRTALKINGTOSERVER) + QStringLiteral(" (HTTP ")
                  + QString::number(m_client->httpStatus()) + QLatin1Char(')'));
        m_stop = true;
    } else if (!m_client->header("Content-Type").toLower().contains("text/")) {
        SetStatus(text(SettingKey::TXT_UPDATE_INET_UNKNOWNRESPONSE));
        m_client->Cancel();   // its body is of no use
    } else {
        QByteArray body;
        const R read = m_client->ReadBody(kMaxListBytes, &body);
        if (!self)
            return;
        // The server answered: a reply too long, cut short or not in the list's form is said
        // to be no valid list, not a failure to connect.
        if (read == R::Stopped) {
        } else if (read == R::TimedOut) {
            SetStatus(text(SettingKey::TXT_UPDATE_INET_NORESPONSE));
            m_stop = true;
        } else if (read != R::Ok) {
            SetStatus(text(SettingKey::TXT_UPDATE_INET_BADLIST));
            m_stop = true;
        } else if (!m_stop) {
            const UpdateList::Parsed parsed =
                UpdateList::Parse(UpdateList::AfterMarker(UpdateList::DecodeReply(body, m_client->header("Content-Type"))));
            FillUpdateList(parsed);
            if (parsed.failed || parsed.unknown) {
                SetStatus(text(SettingKey::TXT_UPDATE_INET_BADLIST));
                m_stop = true;
            } else {
                m_showStates = false;
                showStatus(QStringLiteral("Готово."));
                if (!cmdUpdate->isEnabled()) {
                    // Nothing to update: the cancel button closes at once.
                    m_stop = true;
                    cmdCancel->setText(text(SettingKey::TXT_UPDATE_INET_CLOSE));
                }
            }
        }
    }
    endWork();
}

void frmUpdatesFromInet::hideSizeColumn()
{
    lvUpdates->header()->resizeSection(1, 0);
    lvUpdates->header()->resizeSection(0, lvUpdates->viewport()->width() - Twips::toPixels(80));
}

void frmUpdatesFromInet::addNoUpdatesRow()
{
    auto *item = new QTreeWidgetItem(lvUpdates);
    item->setText(0, text(SettingKey::TXT_UPDATE_INET_NOUPDATES));
    setRowIcon(item, IconPending);
}

void frmUpdatesFromInet::FillUpdateList(const UpdateList::Parsed &parsed)
{
    cmdCancel->setEnabled(true);
    if (parsed.singleLine)
        hideSizeColumn();
    if (parsed.unknown)
        return;
    // A list that is empty says as much as "NO".
    if (parsed.noUpdates || (parsed.rows.isEmpty() && !parsed.failed)) {
        if (!parsed.singleLine)
            hideSizeColumn();
        addNoUpdatesRow();
        return;
    }
    for (const UpdateList::Row &row : parsed.rows) {
        auto *item = new QTreeWidgetItem(lvUpdates);
        item->setText(0, row.text);
        item->setText(1, row.sizeText);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, QLatin1Char('|') + QString::number(row.size));
        item->setData(0, kTagRole, row.uti);
        item->setData(0, kSizeRole, row.size);
        setRowIcon(item, IconPending);
    }
    cmdUpdate->setEnabled(lvUpdates->topLevelItemCount() > 0 && !parsed.failed);
}

void frmUpdatesFromInet::setRowIcon(QTreeWidgetItem *row, int icon)
{
    row->setIcon(0, rowPicture(icon));
    row->setData(0, kIconRole, icon);
}

int frmUpdatesFromInet::rowIcon(int row) const
{
    const QTreeWidgetItem *item = lvUpdates->topLevelItem(row);
    return item ? item->data(0, kIconRole).toInt() : 0;
}

void frmUpdatesFromInet::cmdUpdate_Click()
{
    if (m_stop || m_working > 0)
        return;
    QPointer<frmUpdatesFromInet> self(this);
    ++m_working;
    m_totalSize = 0;
    for (int i = 0; i < lvUpdates->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvUpdates->topLevelItem(i);
        if (!item->data(0, kTagRole).toString().isEmpty())
            m_totalSize += item->data(0, kSizeRole).toLongLong();
    }
    cmdUpdate->setEnabled(false);
    // What an earlier run that was cut short left in the download folder goes first.
    UpdatesFolder::RemoveLeftovers();
    showProgressPanel(true);
    m_received = 0;
    m_missed.clear();
    SetProgress(0, 0);
    SetProgress(1, 0);

    bool ok = true;
    using R = UpdateServerClient::Result;
    for (int i = 0; i < lvUpdates->topLevelItemCount() && !m_stop; ++i) {
        QTreeWidgetItem *item = lvUpdates->topLevelItem(i);
        const QString uti = item->data(0, kTagRole).toString();
        if (uti.isEmpty())
            continue;
        m_currentRow = i + 1;
        if (!roomFor(item, item->data(0, kSizeRole).toLongLong())) {
            ok = false;
            break;
        }
        m_showStates = true;
        const R r = m_client->Execute(UpdateServerClient::DownloadAddress(option(SettingKey::GetUpdatePage), uti));
        if (!self)
            return;
        if (r == R::Ok) {
            const bool applied = DownloadAndApply(item);
            if (!self)
                return;
            ok = applied && ok;
        } else if (r == R::Stopped) {
            ok = false;
        } else {
            SetStatus(requestFailure(SettingKey::TXT_UPDATE_INET_NORESPONSE));
            missed(item);
            ok = false;
        }
    }
    if (m_stop) {
        cmdCancel->setText(text(SettingKey::TXT_UPDATE_INET_CLOSE));
    } else {
        SetStatus(text(ok ? SettingKey::TXT_UPDATE_INET_ALLSUCCESS : SettingKey::TXT_UPDATE_INET_DONE));
        m_stop = true;
    }
    showProgressPanel(false);
    endWork();
}

bool frmUpdatesFromInet::DownloadAndApply(QTreeWidgetItem *row)
{
    QPointer<frmUpdatesFromInet> self(this);
    lvUpdates->setCurrentItem(row);
    const QByteArray type = m_client->header("Content-Type").toLower();
    QString path;
    // A package: a 2xx reply of an application type. Its length must be the one the list
    // announced; the name the server suggests is never used.
    if (m_client->isSuccess() && type.contains("application/")) {
        const qint64 listed = row->data(0, kSizeRole).toLongLong();
        const qint64 length = m_client->contentLength();
        if (!roomFor(row, length)) {
            m_client->Cancel();
            return false;
        }
        if (!(listed > 0 && length >= 0 && length != listed))
            path = DownloadToFile(listed > 0 ? listed : length);
    }
    m_client->Cancel();
    if (!self)
        return false;
    if (path.isEmpty() || m_stop) {
        if (!path.isEmpty())
            QFile::remove(path);
        failDownload(row);
        return false;
    }
    m_inPackage = true;
    auto *dialog = new frmUpdatesFromFile;
    bool outOfOrder = false;
    const int n = dialog->ShowMeEx(this, path, true, &outOfOrder);
    if (!self)
        return false;
    m_inPackage = false;
    QFile::remove(path);
    // The package dialog has left its last status here.
    showStatus(lblStatus->text());
    if (n > 0) {
        setRowIcon(row, IconApplied);
        return true;
    }
    setRowIcon(row, IconFailed);
    // The text is appended as it stands: a blank comes in front when it has none.
    QString why = n == 0 ? text(SettingKey::TXT_UPDATE_INET_ERRAPPLYING) : QStringLiteral(" Отказ!");
    if (!why.isEmpty() && !why.front().isSpace())
        why.prepend(QLatin1Char(' '));
    setRowText(row, row->text(0) + why);
    // Refused as not following the base, after an earlier row could not be fetched: that is why.
    if (n == 0 && outOfOrder && !m_missed.isEmpty())
        showStatus(lblStatus->text() + QLatin1Char(' ')
                   + Texts::Replace(text(SettingKey::TXT_UPDATE_INET_AFTERMISSING), QStringLiteral("%s"), m_missed));
    m_stop = true;
    return false;
}

void frmUpdatesFromInet::failDownload(QTreeWidgetItem *row)
{
    missed(row);
    setRowIcon(row, IconFailed);
    setRowText(row, row->text(0) + QLatin1Char(' ') + text(SettingKey::TXT_UPDATE_INET_ERRDLING));
}

void frmUpdatesFromInet::missed(const QTreeWidgetItem *row)
{
    if (m_missed.isEmpty())
        m_missed = row->text(0);
}

bool frmUpdatesFromInet::roomFor(QTreeWidgetItem *row, qint64 bytes)
{
    if (bytes <= 0)
        return true;
    const QString folder = UpdatesFolder::Prepare();
    const qint64 free = folder.isEmpty() ? -1 : QStorageInfo(folder).bytesAvailable();
    // Free space that cannot be told: the download itself says when the disk is full.
    if (free < 0 || bytes <= free)
        return true;
    failDownload(row);
    const QLocale bg(QLocale::Bulgarian);
    auto megabytes = [&bg](qint64 n) { return bg.toString(double(n) / (1024.0 * 1024.0), 'f', 1); };
    QString t = text(SettingKey::TXT_UPDATE_INET_NOSPACE);
    t = Texts::Replace(t, QStringLiteral("%need"), megabytes(bytes));
    t = Texts::Replace(t, QStringLiteral("%free"), megabytes(free));
    t = Texts::Replace(t, QStringLiteral("%folder"), QDir::toNativeSeparators(folder));
    SetStatus(t);
    // Later packages follow this one: none of them can be applied without it.
    m_stop = true;
    return false;
}

void frmUpdatesFromInet::setRowText(QTreeWidgetItem *row, const QString &text)
{
    // A row's reason of failure is longer than the column: the row wraps, and its tooltip
    // holds the whole text.
    row->setText(0, text);
    row->setToolTip(0, text);
}

QString frmUpdatesFromInet::DownloadToFile(qint64 expected)
{
    const QString folder = UpdatesFolder::Prepare();
    if (folder.isEmpty())
        return QString();
    QFile file;
    quint32 tick = tickCount();
    for (int attempt = 0; attempt < 100; ++attempt, ++tick) {
        file.setFileName(folder + QStringLiteral("/u") + QString::number(tick, 16).toUpper() + QStringLiteral(".upd"));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            break;
    }
    if (!file.isOpen())
        return QString();
    const QString path = file.fileName();
    QPointer<frmUpdatesFromInet> self(this);
    qint64 counted = 0;
    const UpdateServerClient::Result r = m_client->DownloadTo(file, expected, [&](qint64 got) {
        if (!self)
            return;
        m_received += got - counted;
        counted = got;
        SetProgress(0, HalfEven::percentOf(m_received, m_totalSize));
        SetProgress(1, HalfEven::percentOf(got, expected));
    });
    file.close();
    if (r != UpdateServerClient::Result::Ok || !self) {
        QFile::remove(path);
        return QString();
    }
    return path;
}

void frmUpdatesFromInet::cmdCancel_Click()
{
    if (m_stop) {
        close();
        return;
    }
    m_stop = true;
    SetStatus(text(SettingKey::TXT_UPDATE_INET_CANCEL));
    m_client->Cancel();
    QPointer<frmUpdatesFromInet> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return;
    QEventLoop pause;
    QTimer::singleShot(Clock::interval(200), &pause, &QEventLoop::quit);
    pause.exec();
}

bool frmUpdatesFromInet::onQueryUnload()
{
    // The package dialog is shown over this one: it decides first.
    if (m_inPackage)
        return false;
    // Closing while a request or the loop runs acts as Stop; the dialog closes once they unwind.
    if (m_working > 0) {
        m_stop = true;
        m_closeWhenDone = true;
        m_client->Cancel();
        return false;
    }
    // While shown modally the close box only hides; the opener unloads the dialog.
    if (m_modal) {
        hide();
        return false;
    }
    return true;
}

void frmUpdatesFromInet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    VForm::keyPressEvent(event);
}

void frmUpdatesFromInet::ShowDialog(QWidget *owner)
{
    load();
    QPointer<frmUpdatesFromInet> self(this);
    showForm(true);
    if (owner)
        move(owner->geometry().center() - rect().center());
    QEventLoop loop;
    m_modal = true;
    while (self && isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (self)
        m_modal = false;
}
