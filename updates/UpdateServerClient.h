#pragma once

// The talk with the update server: one GET at a time over QNetworkAccessManager,
// each wait run with the event loop going, so that the dialog stays responsive and
// its Stop is heard.
//
// A request has until its headers arrive (the header time-out) and then, while
// its body comes, may fall silent only for the inactivity limit. Qt's certificate
// checks stay on and a redirect may not lead from https to http. Nothing the server
// sends chooses a file name or a size beyond what was announced.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QFileDevice;
class QNetworkAccessManager;
class QNetworkReply;

class UpdateServerClient : public QObject {
    Q_OBJECT
public:
    // Transfer states as the dialog shows them (the numbers of the original transfer control).
    enum State {
        StateConnecting = 3,
        StateRequestSent = 6,
        StateReceiving = 7,
        StateCompleted = 12,
        StateDisconnected = 10,
        StateError = 11,
    };

    enum class Result {
        Ok,
        Stopped,    // the stop flag was set
        TimedOut,   // no headers in time, or the body fell silent
        Failed,     // the connection failed or was dropped
        TooLong,    // more bytes than announced
        Short,      // fewer bytes than announced
        CannotWrite,
    };

    // Where the two requests go when their settings are empty.
    static constexpr char kDefaultBase[] = "https://update.varnikor.bg";
    static constexpr char kDefaultListPath[] = "/start/listupdates.php?luid=[LUID]";
    static constexpr char kDefaultGetPath[] = "/start/getupdate.php?uid=[UID]";

    // The address of a template with every placeholder (exact case) replaced by the
    // percent-encoded value; an empty template gives the default. Invalid (with no
    // scheme http or https, or no host) when the template is unusable.
    static QUrl Address(const QString &pattern, const QString &placeholder, const QString &value, const char *defaultPath);
    static QUrl ListAddress(const QString &pattern, const QString &luid);
    static QUrl DownloadAddress(const QString &pattern, const QString &uid);

    explicit UpdateServerClient(QObject *parent = nullptr);
    ~UpdateServerClient() override;

    // Milliseconds; through Clock::interval when the wait runs.
    int headerTimeoutMs = 11000;
    int inactivityMs = 11000;
    // The most a body may come to when no size was announced.
    qint64 maxUnsizedBytes = 1024LL * 1024 * 1024;
    // Asked while waiting; a wait that sees it set ends with Stopped.
    std::function<bool()> stopRequested;

    // Starts a GET of url and waits for its headers (or its end). Ok once headers came.
    Result Execute(const QUrl &url);
    // The status code of the reply (0 when none came), and whether it is 2xx.
    int httpStatus() const;
    bool isSuccess() const;
    // A header of the reply ("" when absent); names ignore case.
    QByteArray header(const QByteArray &name) const;
    // The value of Content-Length, -1 when absent or no number.
    qint64 contentLength() const;

    // The rest of the body, at most maxBytes.
    Result ReadBody(qint64 maxBytes, QByteArray *out);
    // The rest of the body into file; expected (when not below 0) is the exact size it
    // must come to, else it may not pass maxUnsizedBytes. progress gets the bytes received so far after each piece.
    Result DownloadTo(QFileDevice &file, qint64 expected, const std::function<void(qint64)> &progress);

    // Ends the request at once (also any wait for it).
    void Cancel();
    int lastState() const { return m_state; }
    // True when the last request failed because the server's certificate was not trusted.
    bool certificateRefused() const { return m_certificateRefused; }
    // Why the last request ended at a redirect: none, one the policy refuses (https to
    // http, another scheme), or one redirect after another past the limit.
    enum Redirect { RedirectNone, RedirectRefused, RedirectLoop };
    Redirect redirectEnd() const { return m_redirect; }
    QString errorText() const { return m_error; }

signals:
    void StateChanged(int state);

private:
    void setState(int state);
    // Runs the event loop until done() holds, the stop flag is set or the timer runs out;
    // restart, when set, is called to restart the timer on every piece of the body.
    Result waitFor(const std::function<bool()> &done, int timeoutMs, bool restartOnData);
    bool ended() const;
    static bool isRedirect(const QNetworkReply *reply);
    Result endResult() const;
    // Hands the rest of the body to take as it arrives, in pieces, until the reply ends:
    // TooLong once more than limit bytes came, CannotWrite when take could not keep a
    // piece; received counts the bytes.
    Result pump(qint64 limit, const std::function<bool(const char *, qint64)> &take, qint64 &received);

    QNetworkAccessManager *m_nam = nullptr;
    QPointer<QNetworkReply> m_reply;
    int m_state = 0;
    bool m_headers = false;
    bool m_timedOut = false;
    bool m_certificateRefused = false;
    Redirect m_redirect = RedirectNone;
    QString m_error;
};
