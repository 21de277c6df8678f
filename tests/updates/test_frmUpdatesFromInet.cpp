// The internet update dialog against servers on 127.0.0.1 started by the test: Python's
// http.server over the static layout of the README (list-<last id>.txt, <id>.vud), and a
// small server of our own for replies that are slow, cut short or hostile.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <map>

#include "core/Clock.h"
#include "tests/updates/PackageProducer.h"
#include "core/SettingKeys.h"
#include "tests/updates/StaticServer.h"
#include "tests/common/PaintedText.h"
#include "tests/common/QStringPrint.h"
#include "tests/common/TestHome.h"
#include "updates/UpdateApplier.h"
#include "updates/UpdateList.h"
#include "updates/UpdateServerClient.h"
#include "tests/updates/ZipTestTools.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "updates/frmUpdatesFromInet.h"
#include "core/mdCrypting.h"

using producer::StreamWriter;
using producer::ZipWriter;

namespace {

// Processes events while it waits instead of sleeping, because the dialog and ScriptedServer live
// in this same thread and a sleep would stop both. The condition is asked once more at the end, so
// one that comes true during the last pass counts even when the time is up.
bool waitUntil(const std::function<bool()> &done, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A server of our own: per path a reply that may wait before its headers, stop after
// some bytes (dropping or holding the connection), or carry any header.
class ScriptedServer : public QObject {
public:
    // The defaults make an ordinary reply: 200, the whole body, its true length, then an orderly
    // close. Fields combine: announced 4000 with sendOnly 20 is a body cut short, and sendOnly 0
    // with drop false sends the headers and then stays silent.
    struct Reply {
        QByteArray status = "200 OK";
        QByteArray type = "application/octet-stream";
        QByteArray body;
        // Pasted as it stands between the other headers, so each extra line must bring its own CR
        // LF.
        QByteArray extraHeaders;
        qint64 announced = -1;   // Content-Length; -1: the body's size
        int delayMs = 0;         // before the headers
        qint64 sendOnly = -1;    // bytes of the body sent, then ...
        // Counts for a partial body alone: with sendOnly at -1 the connection is closed after the
        // body whatever this says.
        bool drop = true;        // ... the connection is dropped (else held open)
    };

    // Port 0 lets the system pick a free one, which base() then reads back, so a test can build
    // its addresses only after the server exists, and several servers can run side by side.
    ScriptedServer() { m_server.listen(QHostAddress::LocalHost, 0); connect(&m_server, &QTcpServer::newConnection, this, &ScriptedServer::accept); }
    QString base() const { return QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort()); }

    // Looked up when a request arrives, so a route must be set before the dialog asks for it. The
    // key is the path as sent, still percent-encoded and with its leading slash; a path without a
    // route gets a 404.
    std::map<QByteArray, Reply> routes;
    QStringList requests;

private:
    void accept()
    {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            s->setParent(this);
            // References into a std::map stay valid while other entries are added, so the lambda
            // may keep this pointer across later connections. The socket is owned by the server
            // object, not by its listener, and is kept until that object goes.
            QByteArray *buffer = &m_buffers[s];
            connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                *buffer += s->readAll();
                // A request can arrive in several pieces; nothing is answered until the blank line
                // that ends its headers is there.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // The request line splits at blanks, so GET /107.vud HTTP/1.1 gives /107.vud;
                // value(1) is empty instead of out of range if there is no second part.
                const QByteArray path = buffer->split(' ').value(1);
                buffer->clear();
                requests << QString::fromLatin1(path);
                const auto it = routes.find(path);
                if (it == routes.end()) {
                    s->write("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
                    s->disconnectFromHost();
                    return;
                }
                const Reply r = it->second;
                QPointer<QTcpSocket> guard(s);
                QTimer::singleShot(r.delayMs, this, [guard, r] {
                    if (!guard)
                        return;
                    // The announced length goes out even where it contradicts the body; that is
                    // how a test makes a reply that is too long or too short for its headers.
                    QByteArray head = "HTTP/1.1 " + r.status + "\r\nContent-Type: " + r.type + "\r\nContent-Length: "
                                      + QByteArray::number(r.announced >= 0 ? r.announced : r.body.size()) + "\r\n"
                                      + r.extraHeaders + "Connection: close\r\n\r\n";
                    guard->write(head);
                    guard->write(r.sendOnly >= 0 ? r.body.left(r.sendOnly) : r.body);
                    // abort() throws away what is still in the socket's buffer, so the part meant
                    // to arrive is pushed out first; disconnectFromHost() would send it by itself.
                    guard->flush();
                    // Three endings: a whole body closes in order, a partial one with drop is
                    // broken off, and a partial one without drop leaves the connection open with
                    // nothing more to come.
                    if (r.sendOnly < 0 || r.drop) {
                        if (r.sendOnly >= 0)
                            guard->abort();
                        else
                            guard->disconnectFromHost();
                    }
                });
            });
        }
    }

    QTcpServer m_server;
    std::map<QTcpSocket *, QByteArray> m_buffers;
};

// The type matters: a list sent as application/octet-stream is turned down whatever its lines say,
// so the list routes need text/plain.
ScriptedServer::Reply textReply(const QByteArray &body, int delayMs = 0)
{
    ScriptedServer::Reply r;
    r.type = "text/plain";
    r.body = body;
    r.delayMs = delayMs;
    return r;
}

// Runs the dialog over a home whose base already holds updates. The usual course is: start a
// server, point() the settings at it, put the list and packages in place, open() the dialog, click
// cmdUpdate. click() returns when the whole run is over, so the results can be checked straight
// after it.
class InetDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setToday(QDate(2027, 3, 14));
        Clock::setIntervalScale(1);
        QDir().mkpath(site());
        db = ModStaticOptions::GetOptions().DB();
        ASSERT_NE(db, nullptr);
        // The id the dialog will ask with. List files and routes carry it in their names, and a
        // package must name it to be accepted as the next update.
        last = UpdateList::LastUpdateId(*db);
        ASSERT_FALSE(last.isEmpty());
    }
    void TearDown() override
    {
        // The dialog goes before the options whose base it uses. A test that has already deleted
        // it leaves a null pointer here, which delete accepts.
        delete dlg.data();
        ModStaticOptions::Release();
        Clock::setToday(QDate());
        Clock::setIntervalScale(1);
    }

    QString site() const { return home.path(QStringLiteral("site")); }
    QString updates() const { return home.path(QStringLiteral("Updates")); }
    // Stores the two address templates: [LUID] is replaced by the last update's id, [UID] by the
    // id of the package wanted. Call it once the server has its port and before open(), which
    // sends the first request.
    void point(const QString &base, const QString &listName = QStringLiteral("list-[LUID].txt"))
    {
        auto &o = ModStaticOptions::GetOptions();
        o.setDBProperty(QString::fromLatin1(SettingKey::ListUpdatesPage), base + QLatin1Char('/') + listName);
        o.setDBProperty(QString::fromLatin1(SettingKey::GetUpdatePage), base + QStringLiteral("/[UID].vud"));
    }
    // A package of one member that follows `after` and records `uti` (dated day days on).
    static QByteArray package(const QString &after, const QString &uti, int day, int docId)
    {
        // The header's second line joins the id and the encoded date with a bar. Day 400 counted
        // from 1 January 2027 is 5 February 2028. docId becomes the id of the row the package adds
        // to dt, by which a test can find it.
        StreamWriter w(77, 5, UpdateApplier::kDefaultKeyModulus);
        w.header(after, uti + QLatin1Char('|') + mdCrypting::EncodeDate(QDate(2027, 1, 1).addDays(day)));
        w.record('c', QStringLiteral("dt (id, tt, tp) VALUES (%1, 'Закон %2', '1')").arg(docId).arg(uti));
        return ZipWriter().add(("u" + uti + ".upd").toUtf8(), w.bytes()).bytes();
    }
    // One list line: id, encoded date, issue number (45 throughout) and size in bytes. For a
    // package that is to be applied the size must be that of the bytes served, since a download
    // larger than the listed size fails.
    static QString line(const QString &uti, int day, qint64 size)
    {
        return uti + QLatin1Char('|') + mdCrypting::EncodeDate(QDate(2027, 1, 1).addDays(day)) + QStringLiteral("|45|")
               + QString::number(size);
    }
    void put(const QString &name, const QByteArray &bytes) { producer::writeFile(site() + QLatin1Char('/') + name, bytes); }
    // Opens the dialog and waits for the list request to end.
    void open()
    {
        // The pointer is overwritten, so a test that opens several dialogs must delete each before
        // the next.
        dlg = new frmUpdatesFromInet;
        ASSERT_TRUE(dlg->load());
        dlg->show();
        ASSERT_TRUE(waitUntil([this] { return dlg->listRequested(); }));
        QCoreApplication::processEvents();
    }
    QString rowText(int i) const { return dlg->lvUpdates->topLevelItem(i)->text(0); }
    // The list offers 107, which the server does not have, then 108 made to follow after;
    // the dialog opened and its update run. The first row's text before the run.
    QString updateWith107Missing(const QString &after)
    {
        // Built before the list, which has to carry its size. With after = last the package can be
        // applied though 107 is missing; with after = 107 it is refused.
        const QByteArray b = package(after, QStringLiteral("108"), 401, 900002);
        put(QStringLiteral("108.vud"), b);
        put(QStringLiteral("list-") + last + QStringLiteral(".txt"),
            (line(QStringLiteral("107"), 400, 2048) + QStringLiteral("\r\n") + line(QStringLiteral("108"), 401, b.size())).toLatin1());
        open();
        const QString first = rowText(0);
        dlg->cmdUpdate->click();
        return first;
    }
    // The row's whole text shows: every piece of it as the list paints it lies inside the
    // row and its column, and its tooltip holds it too.
    void expectReadable(int i) const
    {
        QTreeWidget *list = dlg->lvUpdates;
        QTreeWidgetItem *row = list->topLevelItem(i);
        // Rendering the viewport paints just the rows in view, so the row is scrolled in and its
        // layout settled first.
        list->scrollToItem(row);
        QCoreApplication::processEvents();
        EXPECT_EQ(row->toolTip(0), row->text(0));
        QWidget *viewport = list->viewport();
        // Records the pieces of text painted on it with their rectangles. It takes the viewport's
        // size and resolution, so that text is measured and wrapped as in the window.
        PaintedText painted(viewport->width(), viewport->height(), viewport->logicalDpiX(), viewport->logicalDpiY());
        viewport->render(&painted);
        // The run of painted pieces that spells the row's text (line breaks fall at blanks).
        auto bare = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        // Blanks are taken out on both sides because a wrapped line drops the one it breaks at:
        // the pieces "ДВ. 45" and "от" spell "ДВ.45от" wherever the break falls.
        const QString wanted = bare(row->text(0));
        const QList<PaintedText::Piece> &pieces = painted.pieces();
        QRectF covered;
        // The viewport also paints other rows, so each piece is tried as a start. From there
        // pieces are added while what they spell is still a beginning of the wanted text; a piece
        // that does not fit ends the try, and a full match keeps the united rectangle.
        for (qsizetype from = 0; from < pieces.size() && covered.isNull(); ++from) {
            QString spelled;
            QRectF rect;
            for (qsizetype k = from; k < pieces.size() && wanted.startsWith(spelled + bare(pieces[k].text)); ++k) {
                spelled += bare(pieces[k].text);
                rect = rect.isNull() ? pieces[k].rect : rect.united(pieces[k].rect);
                if (spelled == wanted) {
                    covered = rect;
                    break;
                }
            }
        }
        QStringList seen;
        for (const PaintedText::Piece &p : pieces)
            seen << p.text;
        ASSERT_FALSE(covered.isNull()) << "not painted whole: " << row->text(0).toStdString() << "\npainted: "
                                       << seen.join(QLatin1Char('|')).toStdString();
        const QRect rowRect = list->visualItemRect(row);
        const int left = list->header()->sectionViewportPosition(0);
        const QRectF cell(left, rowRect.top(), list->columnWidth(0), rowRect.height());
        EXPECT_TRUE(cell.contains(covered)) << row->text(0).toStdString() << ": painted " << covered.top() << ".."
                                            << covered.bottom() << ", row " << cell.top() << ".." << cell.bottom();
    }
    // The whole status line shows: what the label paints spells its text inside it, and
    // nothing lies over it.
    void expectStatusReadable() const
    {
        QLabel *status = dlg->lblStatus;
        PaintedText painted(status->width(), status->height(), status->logicalDpiX(), status->logicalDpiY());
        status->render(&painted);
        QString spelled;
        QRectF covered;
        // The label is rendered alone, so every piece belongs to the status text and no search for
        // a start is needed.
        for (const PaintedText::Piece &p : painted.pieces()) {
            spelled += p.text;
            covered = covered.isNull() ? p.rect : covered.united(p.rect);
        }
        auto bare = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        EXPECT_EQ(bare(spelled).toStdString(), bare(status->text()).toStdString());
        EXPECT_TRUE(QRectF(status->rect()).contains(covered)) << covered.bottom() << " in " << status->height();
        EXPECT_LT(status->geometry().bottom(), dlg->lvUpdates->geometry().top());
        EXPECT_LE(dlg->cmdCancel->geometry().bottom(), dlg->height());
    }
    QString count(const char *sql) const { return db->GetSingleValue(QString::fromLatin1(sql), QString(), false).toString(); }
    static QString texts(const char *key) { return Texts::Get(QString::fromLatin1(key)); }
    // The ids of the recorded updates in the order of their row ids. Checks such as
    // endsWith(",107") include the comma, so 107 must be a whole id and not the first one in the
    // base.
    QString utis() const
    {
        QStringList out;
        auto rs = db->ExecQuery(QStringLiteral("SELECT uti FROM us ORDER BY id"), false);
        for (const cDBRow &r : rs->Rows())
            out << r.at(1);
        return out.join(QLatin1Char(','));
    }
    // Nothing left in the download folder, nothing written beside the program's own folders.
    void expectClean()
    {
        EXPECT_EQ(ziptools::filesBelow(updates()), QStringList());
        // Paths come relative to the home. Anything outside the three folders counts as litter, so
        // the tests that put a key and a certificate into the home do not call this.
        for (const QString &f : ziptools::filesBelow(home.root()))
            EXPECT_TRUE(f.startsWith(QLatin1String("DB/")) || f.startsWith(QLatin1String("HTML/"))
                        || f.startsWith(QLatin1String("site/")))
                << f.toStdString();
    }

    TestHome home;
    cDB *db = nullptr;
    QString last;
    QPointer<frmUpdatesFromInet> dlg;
};

TEST_F(InetDialogTest, NoUpdates)
{
    StaticServer server(site());
    ASSERT_GT(server.port, 0);
    point(server.base());
    put(QStringLiteral("list-") + last + QStringLiteral(".txt"), "NO");
    open();
    EXPECT_EQ(dlg->lblStatus->text(), QStringLiteral("Готово."));
    ASSERT_EQ(dlg->lvUpdates->topLevelItemCount(), 1);
    EXPECT_EQ(rowText(0), texts(SettingKey::TXT_UPDATE_INET_NOUPDATES));
    EXPECT_FALSE(dlg->cmdUpdate->isEnabled());
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("/list-") + last + QStringLiteral(".txt")});
    // Nothing is left to stop: the button says it closes, and it does at the first press.
    EXPECT_EQ(dlg->cmdCancel->text(), texts(SettingKey::TXT_UPDATE_INET_CLOSE));
    dlg->cmdCancel->click();
    EXPECT_FALSE(dlg->isVisible());
}

// An empty list says what "NO" says.
TEST_F(InetDialogTest, AnEmptyListSaysThereAreNoNewUpdates)
{
    for (const QByteArray &reply : {QByteArray(""), QByteArray("\r\n"), QByteArray("NO\r\n"), QByteArray("<html><!-- -->\r\n")}) {
        SCOPED_TRACE(reply.toStdString());
        ScriptedServer server;
        point(server.base());
        server.routes["/list-" + last.toLatin1() + ".txt"] = textReply(reply);
        open();
        EXPECT_EQ(dlg->lblStatus->text(), QStringLiteral("Готово."));
        ASSERT_EQ(dlg->lvUpdates->topLevelItemCount(), 1);
        EXPECT_EQ(rowText(0), texts(SettingKey::TXT_UPDATE_INET_NOUPDATES));
        EXPECT_FALSE(dlg->cmdUpdate->isEnabled());
        EXPECT_EQ(dlg->cmdCancel->text(), texts(SettingKey::TXT_UPDATE_INET_CLOSE));
        dlg->cmdCancel->click();
        EXPECT_FALSE(dlg->isVisible());
        // Deleted here because open() will overwrite the pointer, and before the server of this
        // pass goes.
        delete dlg.data();
    }
}

// A reply that came but is no update list is said to be one, not a failure to connect.
TEST_F(InetDialogTest, AReplyThatIsNoListIsSaidToBeNone)
{
    ScriptedServer::Reply html = textReply("<html><body><h1>Сайтът е в ремонт</h1></body></html>");
    html.type = "text/html; charset=utf-8";
    ScriptedServer::Reply cut = textReply("107|c2abc|45|2048\r\n108|c2abd|46|2048\r\n");
    // The 20 bytes sent are the first line with its line end (19) and one character of the second.
    // A complete line has thus arrived, but with 4000 bytes announced the reply is incomplete and
    // no row may be offered.
    cut.announced = 4000;
    cut.sendOnly = 20;
    const struct {
        const char *label;
        ScriptedServer::Reply reply;
    } cases[] = {
        {"a web page", html},
        {"lines ended by LF alone", textReply("107|c21gp|45|2048\n108|c21gq|46|3584\n")},
        {"junk lines", textReply("hello\r\nworld\r\n")},
        {"a line that cannot be read", textReply("107|c21gp|45\r\n")},
        {"2 MB", textReply(QByteArray(2 * 1024 * 1024, 'x'))},
        {"cut short", cut},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedServer server;
        point(server.base());
        server.routes["/list-" + last.toLatin1() + ".txt"] = c.reply;
        open();
        EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_INET_BADLIST));
        EXPECT_EQ(dlg->lvUpdates->topLevelItemCount(), 0);
        EXPECT_FALSE(dlg->cmdUpdate->isEnabled());
        // Set, as after the other list errors, so nothing is left to stop. A reply of the wrong
        // content type leaves it false, and there the cancel button needs two presses.
        EXPECT_TRUE(dlg->stopFlag());
        delete dlg.data();
    }
}

TEST_F(InetDialogTest, OneUpdateIsAppliedAndTheWindowGrowsWhileItWorks)
{
    StaticServer server(site());
    point(server.base());
    const QByteArray pkg = package(last, QStringLiteral("107"), 400, 900001);
    put(QStringLiteral("107.vud"), pkg);
    // A page head before the marker, as a script on the server may send.
    put(QStringLiteral("list-") + last + QStringLiteral(".txt"),
        "<html><!-- updates -->\r\n" + line(QStringLiteral("107"), 400, pkg.size()).toLatin1() + "\r\n");
    open();
    ASSERT_EQ(dlg->lvUpdates->topLevelItemCount(), 1);
    EXPECT_EQ(rowText(0), QStringLiteral("ДВ. 45 от ") + mdCrypting::LongDate(QDate(2027, 1, 1).addDays(400)));
    EXPECT_EQ(dlg->rowIcon(0), frmUpdatesFromInet::IconPending);
    ASSERT_TRUE(dlg->cmdUpdate->isEnabled());

    const int height = dlg->height();
    int grown = 0;
    QTimer probe;
    // The window grows while click() is running, so its height is sampled by a 1 ms timer that
    // fires from the event loop inside the run; the largest growth is kept.
    QObject::connect(&probe, &QTimer::timeout, [&] { grown = std::max(grown, dlg->height() - height); });
    probe.start(1);
    dlg->cmdUpdate->click();
    probe.stop();
    // By the progress panel and the 50 twips above it.
    EXPECT_EQ(grown, dlg->fraUpdate->height() + 50 / 15);
    // At 15 twips to the pixel the panel is at least 1680 / 15 = 112 pixels high, and the gap of
    // 50 twips above it is 3 pixels after integer division.
    EXPECT_GE(dlg->fraUpdate->height(), 1680 / 15);
    EXPECT_EQ(dlg->height(), height);
    EXPECT_EQ(dlg->rowIcon(0), frmUpdatesFromInet::IconApplied);
    EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_INET_ALLSUCCESS));
    EXPECT_EQ(dlg->cmdCancel->text(), texts(SettingKey::TXT_UPDATE_INET_CLOSE));
    EXPECT_TRUE(dlg->stopFlag());
    EXPECT_EQ(count("SELECT tt FROM dt WHERE id=900001"), QStringLiteral("Закон 107"));
    EXPECT_TRUE(utis().endsWith(QLatin1String(",107")));
    EXPECT_EQ(server.requests().last(), QStringLiteral("/107.vud"));
    expectClean();

    // The second press of the cancel button closes it.
    dlg->cmdCancel->click();
    EXPECT_FALSE(dlg->isVisible());
}

// What a kill during an earlier run left (a download cut off, an unpacked member) goes
// before the next run downloads anything.
TEST_F(InetDialogTest, LeftoversOfARunCutShortGoBeforeTheNext)
{
    StaticServer server(site());
    point(server.base());
    const QByteArray pkg = package(last, QStringLiteral("107"), 400, 900001);
    put(QStringLiteral("107.vud"), pkg);
    put(QStringLiteral("list-") + last + QStringLiteral(".txt"), line(QStringLiteral("107"), 400, pkg.size()).toLatin1());
    // Leftovers lie both in the folder and in a subfolder, so clearing just the top level would
    // leave expectClean() something to find.
    ASSERT_TRUE(QDir().mkpath(updates() + QStringLiteral("/sub")));
    ASSERT_TRUE(producer::writeFile(updates() + QStringLiteral("/u1C2D3E.upd"), pkg.left(pkg.size() / 2)));
    ASSERT_TRUE(producer::writeFile(updates() + QStringLiteral("/sub/u106.upd"), "member of an earlier package"));
    open();
    dlg->cmdUpdate->click();
    EXPECT_EQ(dlg->rowIcon(0), frmUpdatesFromInet::IconApplied);
    expectClean();
}

TEST_F(InetDialogTest, SeveralUpdatesInTheirOrder)
{
    StaticServer server(site());
    point(server.base());
    // Each package names the one before it, so they have to be applied in this order: 108 is
    // refused until 107 is recorded.
    const QByteArray a = package(last, QStringLiteral("107"), 400, 900001);
    const QByteArray b = package(QStringLiteral("107"), QStringLiteral("108"), 401, 900002);
    const QByteArray c = package(QStringLiteral("108"), QStringLiteral("109"), 402, 900003);
    put(QStringLiteral("107.vud"), a);
    put(QStringLiteral("108.vud"), b);
    put(QStringLiteral("109.vud"), c);
    put(QStringLiteral("list-") + last + QStringLiteral(".txt"),
        (line(QStringLiteral("107"), 400, a.size()) + QStringLiteral("\r\n") + line(QStringLiteral("108"), 401, b.size())
         + QStringLiteral("\r\n") + line(QStringLiteral("109"), 402, c.size()) + QStringLiteral("\r\nMORE=0\r\n"))
            .toLatin1());
    open();
    ASSERT_EQ(dlg->lvUpdates->topLevelItemCount(), 3);
    dlg->cmdUpdate->click();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dlg->rowIcon(i), frmUpdatesFromInet::IconApplied) << i;
    EXPECT_TRUE(utis().endsWith(QLatin1String(",107,108,109")));
    EXPECT_EQ(server.requests().mid(1), (QStringList{"/107.vud", "/108.vud", "/109.vud"}));
    EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_INET_ALLSUCCESS));
    expectClean();
}

TEST_F(InetDialogTest, MissingListIsAnErrorNotAnEmptyList)
{
    StaticServer server(site());
    point(server.base());
    // Read after point() has stored the addresses, so the comparison covers the list request
    // alone.
    const QByteArray before = producer::readFile(home.mainDb());
    open();
    EXPECT_EQ(dlg->lvUpdates->topLevelItemCount(), 0);
    EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_INET_ERRTALKINGTOSERVER) + QStringLiteral(" (HTTP 404)"));
    EXPECT_TRUE(dlg->stopFlag());
    EXPECT_FALSE(dlg->cmdUpdate->isEnabled());
    ModStaticOptions::Release();
    EXPECT_EQ(producer::readFile(home.mainDb()), before);
}

TEST_F(InetDialogTest, MissingPackageFailsItsRowAndTheNextIsFetched)
{
    StaticServer server(site());
    point(server.base());
    // 108 follows the base's last update, not 107, so the missing package does not hold it back.
    const QString first = updateWith107Missing(last);
    EXPECT_EQ(dlg->rowIcon(0), frmUpdatesFromInet::IconFailed);
    EXPECT_EQ(rowText(0), first + QLatin1Char(' ') + texts(SettingKey::TXT_UPDATE_INET_ERRDLING));
    expectReadable(0);
    // In a smaller or larger font the row wraps otherwise, and still holds its text.
    for (int points : {7, 15}) {
        QFont font = dlg->lvUpdates->font();
        font.setPointSize(points);
        dlg->lvUpdates->setFont(font);
        // A new font changes the wrapping; the forced layout gives the rows their new heights
        // before they are painted.
        dlg->lvUpdates->doItemsLayout();
        SCOPED_TRACE(points);
        expectReadable(0);
    }
    EXPECT_EQ(dlg->rowIcon(1), frmUpdatesFromInet::IconApplied);
    EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_INET_DONE));
    EXPECT_FALSE(utis().contains(QLatin1String("107")));
    expectClean();
}

// A package refused because it follows one that could not be downloaded: the status line
// names that one.
TEST_F(InetDialogTest, APackageAfterOneNotDownloadedNamesIt)
{
    StaticServer server(site());
    point(server.base());
    const QString first = updateWith107Missing(QStringLiteral("107"));
    EXPECT_EQ(dlg->rowIcon(0), frmUpdatesFromInet::IconFailed);
    EXPECT_EQ(dlg->rowIcon(1), frmUpdatesFromInet::IconFailed);
    // The missing package is named by its row text as it was before the run, without the failure
    // reason that the row has since been given.
    EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_FILE_CANTAPPLY) + QLatin1Char(' ')
                                          + texts(SettingKey::TXT_UPDATE_INET_AFTERMISSING).replace(QStringLiteral("%s"), first));
    expectStatusReadable();
    EXPECT_FALSE(utis().contains(QLatin1String("108")));
    expectClean();
}

TEST_F(InetDialogTest, ListThatIsNoTextIsAnUnknownReply)
{
    StaticServer server(site());
    // Python's server derives the type from the suffix, so .bin goes out as
    // application/octet-stream. The content has the form of a list line, so it is the type that
    // decides.
    point(server.base(), QStringLiteral("list-[LUID].bin"));
    put(QStringLiteral("list-") + last + QStringLiteral(".bin"), "107|c2abc|45|100");
    open();
    EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_INET_UNKNOWNRESPONSE));
    EXPECT_EQ(dlg->lvUpdates->topLevelItemCount(), 0);
    EXPECT_FALSE(dlg->stopFlag());
    // The first press of the cancel button stops, the second closes.
    dlg->cmdCancel->click();
    EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_INET_CANCEL));
    EXPECT_TRUE(dlg->isVisible());
    dlg->cmdCancel->click();
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(InetDialogTest, PackageThatCannotBeAppliedEndsTheLoop)
{
    StaticServer server(site());
    point(server.base());
    // The first package follows an id the base does not have, the second would fit. A refused
    // package ends the run where a missing one does not, so the second row stays pending and its
    // package is never requested.
    const QByteArray a = package(QStringLiteral("not-ours"), QStringLiteral("107"), 400, 900001);
    const QByteArray b = package(last, QStringLiteral("108"), 401, 900002);
    put(QStringLiteral("107.vud"), a);
    put(QStringLiteral("108.vud"), b);
    put(QStringLiteral("list-") + last + QStringLiteral(".txt"),
        (line(QStringLiteral("107"), 400, a.size()) + QStringLiteral("\r\n") + line(QStringLiteral("108"), 401, b.size())).toLatin1());
    open();
    const QString first = rowText(0);
    dlg->cmdUpdate->click();
    EXPECT_EQ(dlg->rowIcon(0), frmUpdatesFromInet::IconFailed);
    // The reason stands apart from the issue, and the whole row can be read.
    EXPECT_EQ(rowText(0), first + QLatin1Char(' ') + texts(SettingKey::TXT_UPDATE_INET_ERRAPPLYING));
    expectReadable(0);
    EXPECT_EQ(dlg->rowIcon(1), frmUpdatesFromInet::IconPending);
    EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_FILE_CANTAPPLY));
    EXPECT_EQ(dlg->cmdCancel->text(), texts(SettingKey::TXT_UPDATE_INET_CLOSE));
    EXPECT_EQ(server.requests().size(), 2);
    expectClean();
}

TEST_F(InetDialogTest, ValuesArePercentEncodedInTheAddress)
{
    ASSERT_TRUE(db->ExecNonQuery(QStringLiteral("INSERT INTO us (id, uti, cdt, adt, tp) VALUES (9999, '1 0&x=Я/..', 'c9zzz', 'c9zzz', 'upd')"), false));
    ScriptedServer server;
    point(server.base());
    open();
    ASSERT_EQ(server.requests.size(), 1);
    // The blank becomes %20, & %26, = %3D, the slash %2F, and the Cyrillic letter its two UTF-8
    // bytes, %D0%AF, so the id cannot add a path step or a parameter. Dots stay: the id's two and
    // the one of .txt make three.
    EXPECT_EQ(server.requests.front(), QStringLiteral("/list-1%200%26x%3D%D0%AF%2F...txt"));
    EXPECT_EQ(UpdateServerClient::DownloadAddress(QStringLiteral("https://h.example/get?uid=[UID]&x=[uid]"), QStringLiteral("a b#"))
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("https://h.example/get?uid=a%20b%23&x=[uid]"));
    EXPECT_EQ(UpdateServerClient::ListAddress(QString(), QStringLiteral("106")).toString(),
              QStringLiteral("https://update.varnikor.bg/start/listupdates.php?luid=106"));
    EXPECT_FALSE(UpdateServerClient::ListAddress(QStringLiteral("file:///etc/passwd?[LUID]"), QStringLiteral("1")).isValid());
}

ScriptedServer::Reply redirect(const QByteArray &status, const QByteArray &location)
{
    ScriptedServer::Reply r;
    r.status = status;
    r.type = "text/html";
    r.body = "<p>moved</p>";
    r.extraHeaders = "Location: " + location + "\r\n";
    return r;
}

// Redirects on the server are followed for the list and for a package, relative or absolute.
TEST_F(InetDialogTest, RedirectsThatThePolicyAllowsAreFollowed)
{
    ScriptedServer server;
    point(server.base());
    const QByteArray a = package(last, QStringLiteral("107"), 400, 900001);
    server.routes["/list-" + last.toLatin1() + ".txt"] = redirect("302 Found", "/now/list.txt");
    server.routes["/now/list.txt"] = textReply(line(QStringLiteral("107"), 400, a.size()).toLatin1());
    // The list's redirect is relative and this one absolute, with the port the server was given.
    server.routes["/107.vud"] = redirect("301 Moved Permanently", server.base().toLatin1() + "/packages/107.vud");
    server.routes["/packages/107.vud"].body = a;
    open();
    ASSERT_EQ(dlg->lvUpdates->topLevelItemCount(), 1);
    EXPECT_EQ(dlg->lblStatus->text(), QStringLiteral("Готово."));
    dlg->cmdUpdate->click();
    EXPECT_EQ(dlg->rowIcon(0), frmUpdatesFromInet::IconApplied);
    EXPECT_TRUE(utis().endsWith(QLatin1String(",107")));
    EXPECT_EQ(server.requests, (QStringList{QStringLiteral("/list-") + last + QStringLiteral(".txt"), QStringLiteral("/now/list.txt"),
                                            QStringLiteral("/107.vud"), QStringLiteral("/packages/107.vud")}));
    expectClean();
}

// A redirect to another scheme, or one redirect after another without end, is refused and said.
TEST_F(InetDialogTest, RedirectsThatThePolicyRefusesAreSaid)
{
    const std::pair<QByteArray, const char *> cases[] = {
        {"ftp://127.0.0.1:1/list.txt", SettingKey::TXT_UPDATE_INET_BADREDIRECT},
        {"file:///etc/passwd", SettingKey::TXT_UPDATE_INET_BADREDIRECT},
        {"/loop", SettingKey::TXT_UPDATE_INET_REDIRECTLOOP},
    };
    for (const auto &[location, said] : cases) {
        ScriptedServer server;
        point(server.base());
        server.routes["/list-" + last.toLatin1() + ".txt"] = redirect("302 Found", location);
        // Points at itself and is reached in the third case alone; the first two cases name a
        // scheme the dialog does not follow.
        server.routes["/loop"] = redirect("307 Temporary Redirect", "/loop");
        open();
        SCOPED_TRACE(location.toStdString());
        EXPECT_EQ(dlg->lvUpdates->topLevelItemCount(), 0);
        EXPECT_EQ(dlg->lblStatus->text(), texts(said));
        EXPECT_TRUE(dlg->stopFlag());
        delete dlg.data();
    }
}

// python3's http.server over https on 127.0.0.1 with a certificate of its own, serving a
// folder; a path "/to/<address>" answers 302 to that address.
class HttpsServer {
public:
    // Makes a key and a self-signed certificate, starts the server and waits for the port it
    // prints. On a failure port stays 0, which the tests assert against before they go on. Key and
    // certificate are written into workDir, and the certificate is valid for one day.
    HttpsServer(const QString &folder, const QString &workDir)
    {
        key = workDir + QStringLiteral("/key.pem");
        cert = workDir + QStringLiteral("/cert.pem");
        QProcess openssl;
        // The host is an IP address, so it has to be in the certificate's subjectAltName as IP for
        // the host check to pass once the certificate is trusted.
        openssl.start(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                                  QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                                                  QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                                                  QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                                  QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return;
        // After -c the remaining arguments are sys.argv[1] to [3]: folder, certificate, key. A
        // path starting with /to/ loses those four characters and the rest is decoded to form the
        // Location header; other paths are served from the folder.
        m_proc.start(QStringLiteral("python3"),
                     {QStringLiteral("-u"), QStringLiteral("-c"),
                      QStringLiteral("import http.server, ssl, sys, functools, urllib.parse\n"
                                     "class H(http.server.SimpleHTTPRequestHandler):\n"
                                     "    def do_GET(self):\n"
                                     "        if self.path.startswith('/to/'):\n"
                                     "            self.send_response(302)\n"
                                     "            self.send_header('Location', urllib.parse.unquote(self.path[4:]))\n"
                                     "            self.send_header('Content-Length', '0')\n"
                                     "            self.end_headers()\n"
                                     "        else:\n"
                                     "            super().do_GET()\n"
                                     "h = functools.partial(H, directory=sys.argv[1])\n"
                                     "s = http.server.HTTPServer(('127.0.0.1', 0), h)\n"
                                     "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
                                     "c.load_cert_chain(sys.argv[2], sys.argv[3])\n"
                                     "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
                                     "print('port', s.server_address[1], flush=True)\n"
                                     "s.serve_forever()\n"),
                      folder, cert, key});
        QByteArray out;
        QElapsedTimer t;
        t.start();
        // Output can come in pieces, so it is gathered until a line such as "port 40000" is
        // complete. The loop also ends after 15 s or when the process has died, so a server that
        // cannot start does not hang the test.
        while (!out.contains('\n') && t.elapsed() < 15000 && m_proc.state() != QProcess::NotRunning) {
            m_proc.waitForReadyRead(200);
            out += m_proc.readAllStandardOutput();
        }
        port = out.trimmed().split(' ').value(1).toInt();
    }
    ~HttpsServer()
    {
        // serve_forever does not return by itself, so the process is killed, and waited for before
        // its QProcess is destroyed.
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    QString base() const { return QStringLiteral("https://127.0.0.1:") + QString::number(port); }
    // What the server logged so far (its requests among it).
    QByteArray log() { return m_log += m_proc.readAllStandardError(); }

    int port = 0;
    QString key, cert;

private:
    QProcess m_proc;
    // Reading the error output empties it, so what was read is added up here and log() gives the
    // whole log each time.
    QByteArray m_log;
};

// An https server whose certificate no authority signed: the list is never asked for.
TEST_F(InetDialogTest, UntrustedCertificateIsRefused)
{
    put(QStringLiteral("list-") + last + QStringLiteral(".txt"), "NO");
    HttpsServer server(site(), home.root());
    ASSERT_GT(server.port, 0);
    point(server.base());
    open();
    EXPECT_EQ(dlg->lvUpdates->topLevelItemCount(), 0);
    EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_INET_BADCERT));
    EXPECT_TRUE(dlg->stopFlag());
    // http.server logs the requests it handles; no GET in the log means the connection was given
    // up before the list's address, with its id, was sent.
    EXPECT_FALSE(server.log().contains("GET /"));
}

// The same server trusted: a redirect of its list from https to http is refused, and the
// http server is never asked.
TEST_F(InetDialogTest, RedirectFromHttpsToHttpIsRefused)
{
    HttpsServer server(site(), home.root());
    ASSERT_GT(server.port, 0);
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    // The server's own certificate is added as an authority, so the connection succeeds and it is
    // the redirect that gets refused.
    trusting.addCaCertificates(QSslCertificate::fromPath(server.cert));
    // Set before open() so that the dialog's connections use it. It is process-wide and is put
    // back right after, ahead of the checks; an ASSERT that fails in open() returns from open()
    // alone, so the reset still runs.
    QSslConfiguration::setDefaultConfiguration(trusting);
    ScriptedServer plain;
    plain.routes["/list.txt"] = textReply("NO");
    auto &o = ModStaticOptions::GetOptions();
    // Set directly instead of through point(), because the target address has to travel
    // percent-encoded as one part of the path; the server decodes it again.
    o.setDBProperty(QString::fromLatin1(SettingKey::ListUpdatesPage),
                    server.base() + QStringLiteral("/to/") + QString::fromLatin1(QUrl::toPercentEncoding(plain.base() + QStringLiteral("/list.txt"))));
    open();
    QSslConfiguration::setDefaultConfiguration(before);
    EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_INET_BADREDIRECT));
    EXPECT_EQ(dlg->lvUpdates->topLevelItemCount(), 0);
    EXPECT_TRUE(dlg->stopFlag());
    EXPECT_TRUE(server.log().contains("GET /to/"));
    EXPECT_EQ(plain.requests, QStringList());
}

TEST_F(InetDialogTest, SlowServerTimesOutAndTheLoopGoesOn)
{
    ScriptedServer server;
    point(server.base());
    const QByteArray a = package(last, QStringLiteral("107"), 400, 900001);
    const QByteArray b = package(last, QStringLiteral("108"), 401, 900002);
    server.routes["/list-" + last.toLatin1() + ".txt"].type = "text/plain";
    server.routes["/list-" + last.toLatin1() + ".txt"].body =
        (line(QStringLiteral("107"), 400, a.size()) + QStringLiteral("\r\n") + line(QStringLiteral("108"), 401, b.size())).toLatin1();
    server.routes["/107.vud"].body = a;
    server.routes["/107.vud"].delayMs = 8000;   // far beyond the lowered time-out
    server.routes["/108.vud"].body = b;
    open();
    // Lowered after open(), so the list had the full time. The reply's 8 s are far beyond 1.1 s,
    // and the whole run must end within 6 s, sooner than that reply would have come.
    Clock::setIntervalScale(0.1);   // 11 s become 1.1 s
    QElapsedTimer t;
    t.start();
    dlg->cmdUpdate->click();
    EXPECT_LT(t.elapsed(), 6000);
    // A server that sends no headers in time leaves the row pending, whereas a body that stops
    // midway, as in the next test, marks it failed. The loop goes on to 108, which follows the
    // base's own last update and so applies.
    EXPECT_EQ(dlg->rowIcon(0), frmUpdatesFromInet::IconPending);
    EXPECT_EQ(dlg->rowIcon(1), frmUpdatesFromInet::IconApplied);
    EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_INET_DONE));
    EXPECT_FALSE(utis().contains(QLatin1String("107")));
    expectClean();
}

TEST_F(InetDialogTest, BodyThatFallsSilentTimesOut)
{
    ScriptedServer server;
    point(server.base());
    const QByteArray a = package(last, QStringLiteral("107"), 400, 900001);
    server.routes["/list-" + last.toLatin1() + ".txt"] = textReply(line(QStringLiteral("107"), 400, a.size()).toLatin1());
    ScriptedServer::Reply stall;
    stall.body = a;
    // Headers and half the body arrive, then the connection stays open: neither an end nor an
    // error is signalled, so a time-out has to notice it.
    stall.sendOnly = a.size() / 2;
    stall.drop = false;
    server.routes["/107.vud"] = stall;
    open();
    Clock::setIntervalScale(0.1);
    dlg->cmdUpdate->click();
    EXPECT_EQ(dlg->rowIcon(0), frmUpdatesFromInet::IconFailed);
    EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_INET_DONE));
    expectClean();
}

struct HostileCase {
    // Becomes part of the test's name, so it may hold letters, digits and underscores alone and
    // must differ from the others.
    const char *label;
    // Changes the honest reply or the size the list gives; listed is text, put at the end of the
    // list line. The lambdas capture nothing, which lets them convert to a plain function pointer.
    void (*shape)(ScriptedServer::Reply &r, QString &listed, const QByteArray &pkg);
    bool applied;
};

const HostileCase kHostile[] = {
    // Cut off after half of the announced bytes.
    {"Dropped", [](ScriptedServer::Reply &r, QString &, const QByteArray &p) { r.sendOnly = p.size() / 2; }, false},
    // The suggested name is never used: the package lands under our own name and is applied.
    {"ContentDispositionTraversal",
     [](ScriptedServer::Reply &r, QString &, const QByteArray &) {
         r.extraHeaders = "Content-Disposition: attachment; filename=\"../../evil.vud\"\r\n";
     },
     true},
    // Larger than the list announced.
    {"LargerThanListed", [](ScriptedServer::Reply &, QString &listed, const QByteArray &) { listed = QStringLiteral("100"); }, false},
    // Announced shorter than it is; the rest never becomes part of the file.
    {"AnnouncedShort", [](ScriptedServer::Reply &r, QString &, const QByteArray &p) { r.announced = p.size() - 10; }, false},
    {"HtmlPageInstead", [](ScriptedServer::Reply &r, QString &, const QByteArray &) { r.type = "text/html"; }, false},
};

class HostileDownloads : public InetDialogTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileDownloads, ApplyOnlyAWholeListedPackageAndLeaveTheFolderClean)
{
    ScriptedServer server;
    point(server.base());
    const QByteArray pkg = package(last, QStringLiteral("107"), 400, 900001);
    ScriptedServer::Reply reply;
    reply.body = pkg;
    QString listed = QString::number(pkg.size());
    // Runs on a reply that would succeed as it is, so the case's change is the one reason for a
    // failure.
    GetParam().shape(reply, listed, pkg);
    server.routes["/107.vud"] = reply;
    // line() writes a size of 0, whose one digit is cut off again and the case's own size put in
    // its place: 107|date|45|0 becomes 107|date|45|100.
    server.routes["/list-" + last.toLatin1() + ".txt"] = textReply((line(QStringLiteral("107"), 400, 0).chopped(1) + listed).toLatin1());
    // Released so the base's file is complete on disk when its bytes are read. That ends the old
    // db pointer, so it is fetched again, and utis() works on the new one.
    ModStaticOptions::Release();
    const QByteArray before = producer::readFile(home.mainDb());
    db = ModStaticOptions::GetOptions().DB();
    point(server.base());
    open();
    ASSERT_TRUE(dlg->cmdUpdate->isEnabled());
    const QString first = rowText(0);
    dlg->cmdUpdate->click();
    if (GetParam().applied) {
        EXPECT_EQ(dlg->rowIcon(0), frmUpdatesFromInet::IconApplied);
        EXPECT_TRUE(utis().endsWith(QLatin1String(",107")));
    } else {
        EXPECT_EQ(dlg->rowIcon(0), frmUpdatesFromInet::IconFailed);
        EXPECT_EQ(rowText(0), first + QLatin1Char(' ') + texts(SettingKey::TXT_UPDATE_INET_ERRDLING));
        delete dlg.data();
        ModStaticOptions::Release();
        EXPECT_EQ(producer::readFile(home.mainDb()), before);
    }
    expectClean();
    EXPECT_FALSE(QFile::exists(home.path(QStringLiteral("evil.vud"))));
    // Seen from Updates, ../../evil.vud would lie in the parent of the home; the home itself is
    // one level short of it. Both are checked.
    EXPECT_FALSE(QFile::exists(home.root() + QStringLiteral("/../evil.vud")));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileDownloads, ::testing::ValuesIn(kHostile),
                         [](const auto &info) { return std::string(info.param.label); });

// A package larger than the free space of the download folder, as the list or its
// Content-Length announces it, is not read: its row fails, the status line says how much
// is needed where, and the loop ends there.
TEST_F(InetDialogTest, PackageLargerThanTheFreeSpaceIsNotDownloaded)
{
    const qint64 huge = 900'000'000'000'000LL;   // no disk has that much free
    // In the first case the list gives the size, so the package is never asked for and one request
    // is made. In the second the list says 0, the request goes out and the reply's Content-Length
    // gives the size: two requests.
    const struct {
        const char *label;
        qint64 listed, announced;
        int requests;   // the list's included
    } cases[] = {
        {"the list says", huge, -1, 1},
        {"the reply says", 0, huge, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedServer server;
        point(server.base());
        const QByteArray b = package(last, QStringLiteral("108"), 401, 900002);
        server.routes["/list-" + last.toLatin1() + ".txt"] =
            textReply((line(QStringLiteral("107"), 400, c.listed) + QStringLiteral("\r\n") + line(QStringLiteral("108"), 401, b.size())).toLatin1());
        ScriptedServer::Reply big;
        big.body = b;
        big.announced = c.announced;
        // Headers alone, then silence: the refusal has to come from the announced length, not from
        // bytes read.
        big.sendOnly = 0;
        big.drop = false;
        server.routes["/107.vud"] = big;
        server.routes["/108.vud"].body = b;
        open();
        ASSERT_EQ(dlg->lvUpdates->topLevelItemCount(), 2);
        const QString first = rowText(0);
        dlg->cmdUpdate->click();
        EXPECT_EQ(dlg->rowIcon(0), frmUpdatesFromInet::IconFailed);
        EXPECT_EQ(rowText(0), first + QLatin1Char(' ') + texts(SettingKey::TXT_UPDATE_INET_ERRDLING));
        // 108 follows the base's last update and could be applied, but lack of space ends the run,
        // unlike a missing package.
        EXPECT_EQ(dlg->rowIcon(1), frmUpdatesFromInet::IconPending);
        const QString status = dlg->lblStatus->text();
        EXPECT_TRUE(status.startsWith(texts(SettingKey::TXT_UPDATE_INET_NOSPACE).section(QLatin1Char('%'), 0, 0))) << status.toStdString();
        // 900,000,000,000,000 / 1,048,576 is about 858,306,884.77, shown with one decimal; the
        // last group is compared without the separators between groups.
        EXPECT_TRUE(status.contains(QStringLiteral("884,8 MB"))) << status.toStdString();   // 858 306 884,8 MB
        EXPECT_TRUE(status.contains(QDir::toNativeSeparators(updates()))) << status.toStdString();
        expectStatusReadable();
        EXPECT_EQ(dlg->cmdCancel->text(), texts(SettingKey::TXT_UPDATE_INET_CLOSE));
        EXPECT_EQ(server.requests.size(), c.requests);
        EXPECT_FALSE(utis().contains(QLatin1String("108")));
        expectClean();
        delete dlg.data();
    }
}

TEST_F(InetDialogTest, StopDuringADownloadFailsThatRowAndAppliesNothing)
{
    ScriptedServer server;
    point(server.base());
    const QByteArray a = package(last, QStringLiteral("107"), 400, 900001);
    server.routes["/list-" + last.toLatin1() + ".txt"] = textReply(line(QStringLiteral("107"), 400, a.size()).toLatin1());
    ScriptedServer::Reply stall;
    stall.body = a;
    stall.sendOnly = a.size() / 2;
    stall.drop = false;
    server.routes["/107.vud"] = stall;
    open();
    // click() below does not return until the run ends, so the press is queued beforehand and
    // comes 300 ms into the run, while the download stands still with half its body sent.
    QTimer::singleShot(300, dlg.data(), [this] { dlg->cmdCancel->click(); });
    dlg->cmdUpdate->click();
    EXPECT_EQ(dlg->rowIcon(0), frmUpdatesFromInet::IconFailed);
    EXPECT_EQ(dlg->lblStatus->text(), texts(SettingKey::TXT_UPDATE_INET_CANCEL));
    EXPECT_EQ(dlg->cmdCancel->text(), texts(SettingKey::TXT_UPDATE_INET_CLOSE));
    EXPECT_FALSE(utis().contains(QLatin1String("107")));
    expectClean();
}

TEST_F(InetDialogTest, ClosingWhileTheListIsAwaitedStopsAndClosesAfterwards)
{
    ScriptedServer server;
    point(server.base());
    server.routes["/list-" + last.toLatin1() + ".txt"] = textReply("NO", 5000);
    // Not through open(), which would wait for the list; the reply is held back for 5 s.
    dlg = new frmUpdatesFromInet;
    ASSERT_TRUE(dlg->load());
    QPointer<frmUpdatesFromInet> d = dlg;
    QTimer::singleShot(200, d.data(), [d] { d->close(); });
    // Shown from a timer, so that the test gets to waitUntil() first. The close comes at 200 ms,
    // while the list is still awaited.
    QTimer::singleShot(0, d.data(), [d] { d->ShowDialog(nullptr); });
    // The limit of 4 s lies below the reply's 5 s, so the wait succeeds by the stop and not by the
    // list's arrival.
    ASSERT_TRUE(waitUntil([d] { return d && d->stopFlag() && !d->isWorking() && !d->isVisible(); }, 4000));
    EXPECT_EQ(dlg->lvUpdates->topLevelItemCount(), 0);
}

TEST(UpdateListReply, LinesAsTheServerSendsThem)
{
    struct Case {
        const char *reply;
        int rows;
        bool noUpdates;
    };
    // noUpdates asks for more than no rows: a bare NO sets it, NO with a line end does not. A
    // first line MORE=5 also sets it and hides the row after it, while the same line behind a row
    // leaves that row in place. Text before the first readable line is passed over.
    const Case cases[] = {
        {"NO", 0, true},
        {"NO\r\n", 0, false},
        {"MORE=5\r\nu13|c1tiz|45|2048", 0, true},
        {"u13|c1tiz|45|2048\r\nMORE=5", 1, false},
        {"", 0, false},
        {"\r\nsome text\r\nu13|c1tiz|45|2048\r\n", 1, false},
    };
    for (const Case &c : cases) {
        const UpdateList::Parsed p = UpdateList::Parse(UpdateList::AfterMarker(QString::fromLatin1(c.reply)));
        EXPECT_EQ(p.rows.size(), c.rows) << c.reply;
        EXPECT_EQ(p.noUpdates, c.noUpdates) << c.reply;
        EXPECT_FALSE(p.failed) << c.reply;
    }
    EXPECT_TRUE(UpdateList::Parse(UpdateList::AfterMarker(QStringLiteral("<p>junk-->\r\nNO"))).noUpdates);
    EXPECT_EQ(UpdateList::Parse(QStringLiteral("u13|c1tiz|45|2048")).rows.front().text, QStringLiteral("ДВ. 45 от 15 март 2024"));
    EXPECT_TRUE(UpdateList::Parse(QStringLiteral("u13|c1tiz|45|2048")).singleLine);
    // A line that cannot be read ends the list; the rows before it stay.
    const UpdateList::Parsed bad = UpdateList::Parse(QStringLiteral("u13|c1tiz|45|2048\r\nu14|zzzzz|46|1\r\nu15|c1tiz|47|1"));
    // u14 has a date that cannot be read, so u13 remains and u15 is not reached, though its line
    // has the same form as the first.
    EXPECT_TRUE(bad.failed);
    EXPECT_EQ(bad.rows.size(), 1);
    EXPECT_TRUE(UpdateList::Parse(QStringLiteral("u13|c1tiz|45")).failed);
    // Text without one line the list knows is no list; with one, the rest is passed over.
    for (const char *none : {"<html><body>x</body></html>", "hello\r\nworld", "\r\n<p>\r\n"})
        EXPECT_TRUE(UpdateList::Parse(QString::fromLatin1(none)).unknown) << none;
    for (const char *list : {"", "\r\n", "NO\r\n", "x\r\nMORE=1", "<p>\r\nu13|c1tiz|45|2048"})
        EXPECT_FALSE(UpdateList::Parse(QString::fromLatin1(list)).unknown) << list;
    // Whole KB, with halves rounded to the even number: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2 and
    // 3.5 gives 4.
    for (const auto &[bytes, shown] : {std::pair{512, "0 KB"}, std::pair{1536, "2 KB"}, std::pair{2560, "2 KB"}, std::pair{3584, "4 KB"}})
        EXPECT_EQ(UpdateList::SizeText(bytes), QString::fromLatin1(shown));
}

} // namespace
