#include "updates/UpdateServerClient.h"

#include <QEventLoop>
#include <QFileDevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

#include "core/Clock.h"

namespace {

// How often a wait looks at the stop flag.
constexpr int kStopPollMs = 50;
// The most of a body held in memory before it is read.
constexpr qint64 kReadBuffer = 256 * 1024;

} // namespace

UpdateServerClient::UpdateServerClient(QObject *parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_nam->setAutoDeleteReplies(false);
}

UpdateServerClient::~UpdateServerClient()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

QUrl UpdateServerClient::Address(const QString &pattern, const QString &placeholder, const QString &value,
                                 const char *defaultPath)
{
    QString text = pattern.trimmed();
    if (text.isEmpty())
        text = QString::fromLatin1(kDefaultBase) + QString::fromLatin1(defaultPath);
    text.replace(placeholder, QString::fromLatin1(QUrl::toPercentEncoding(value)), Qt::CaseSensitive);
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QUrl();
    return url;
}

QUrl UpdateServerClient::ListAddress(const QString &pattern, const QString &luid)
{
    return Address(pattern, QStringLiteral("[LUID]"), luid, kDefaultListPath);
}

QUrl UpdateServerClient::DownloadAddress(const QString &pattern, const QString &uid)
{
    return Address(pattern, QStringLiteral("[UID]"), uid, kDefaultGetPath);
}

void UpdateServerClient::setState(int state)
{
    m_state = state;
    emit StateChanged(state);
}

UpdateServerClient::Result UpdateServerClient::Execute(const QUrl &url)
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_headers = false;
    m_timedOut = false;
    m_certificateRefused = false;
    m_redirect = RedirectNone;
    m_error.clear();
    m_state = 0;
    if (!url.isValid()) {
        m_error = QStringLiteral("invalid address");
        setState(StateError);
        return Result::Failed;
    }
    QNetworkRequest request(url);
    // The body arrives as sent, so that its length is the announced one.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Varnikor"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply *reply = m_nam->get(request);
    // What arrives faster than it is written waits in the socket, not in memory.
    reply->setReadBufferSize(kReadBuffer);
    m_reply = reply;
    // Qt refuses the connection itself; this only remembers why.
    connect(reply, &QNetworkReply::sslErrors, this, [this] { m_certificateRefused = true; });
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] { setState(StateConnecting); });
    connect(reply, &QNetworkReply::requestSent, this, [this] { setState(StateRequestSent); });
    // The headers of a redirect are not the reply's: the policy either follows it, and the
    // headers of the next reply come, or refuses it, and the reply ends with that error.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && !isRedirect(reply)) {
            m_headers = true;
            setState(StateReceiving);
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const QNetworkReply::NetworkError e = reply->error();
        const bool redirect = isRedirect(reply);
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && !(redirect && e != QNetworkReply::NoError))
            m_headers = true;
        if (e == QNetworkReply::InsecureRedirectError || (redirect && e == QNetworkReply::ProtocolUnknownError))
            m_redirect = RedirectRefused;
        else if (e == QNetworkReply::TooManyRedirectsError)
            m_redirect = RedirectLoop;
        if (e != QNetworkReply::NoError)
            m_error = reply->errorString();
        if (e == QNetworkReply::NoError || (m_headers && e > QNetworkReply::UnknownProxyError))
            setState(StateCompleted);   // a complete reply, also one with an HTTP error status
        else if (e == QNetworkReply::RemoteHostClosedError)
            setState(StateDisconnected);
        else
            setState(StateError);
    });
    const Result r = waitFor([this] { return m_headers; }, headerTimeoutMs, false);
    if (r == Result::Ok || m_headers)
        return Result::Ok;
    return r;
}

bool UpdateServerClient::isRedirect(const QNetworkReply *reply)
{
    // The statuses that Qt follows when they name a target.
    switch (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()) {
    case 301:
    case 302:
    case 303:
    case 305:
    case 307:
    case 308:
        return reply->hasRawHeader("Location");
    default:
        return false;
    }
}

bool UpdateServerClient::ended() const
{
    return !m_reply || m_reply->isFinished();
}

UpdateServerClient::Result UpdateServerClient::endResult() const
{
    if (!m_reply)
        return Result::Failed;
    switch (m_reply->error()) {
    case QNetworkReply::NoError:
        return Result::Ok;
    case QNetworkReply::OperationCanceledError:
        return m_timedOut ? Result::TimedOut : Result::Stopped;
    default:
        return Result::Failed;
    }
}

UpdateServerClient::Result UpdateServerClient::waitFor(const std::function<bool()> &done, int timeoutMs, bool restartOnData)
{
    auto stop = [this] { return stopRequested && stopRequested(); };
    if (done())
        return Result::Ok;
    if (stop()) {
        Cancel();
        return Result::Stopped;
    }
    if (ended())
        return endResult();

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QTimer poll;
    poll.setInterval(kStopPollMs);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (stop())
            loop.quit();
    });
    const int ms = std::max(1, Clock::interval(timeoutMs));
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (restartOnData)
            deadline.start(ms);
        if (done())
            loop.quit();
    });
    connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        if (done())
            loop.quit();
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
    deadline.start(ms);
    poll.start();
    loop.exec();

    if (done())
        return Result::Ok;
    if (stop()) {
        Cancel();
        return Result::Stopped;
    }
    if (timedOut && !ended()) {
        m_timedOut = true;
        m_reply->abort();
        return Result::TimedOut;
    }
    return ended() ? endResult() : Result::Failed;
}

int UpdateServerClient::httpStatus() const
{
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

bool UpdateServerClient::isSuccess() const
{
    const int s = httpStatus();
    return s >= 200 && s < 300;
}

QByteArray UpdateServerClient::header(const QByteArray &name) const
{
    return m_reply ? m_reply->rawHeader(name) : QByteArray();
}

qint64 UpdateServerClient::contentLength() const
{
    const QByteArray v = header("Content-Length").trimmed();
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok && n >= 0 ? n : -1;
}

UpdateServerClient::Result UpdateServerClient::pump(qint64 limit, const std::function<bool(const char *, qint64)> &take,
                                                    qint64 &received)
{
    received = 0;
    char buf[64 * 1024];
    for (;;) {
        if (!m_reply)
            return Result::Failed;
        if (m_reply->bytesAvailable() > 0) {
            const qint64 n = m_reply->read(buf, sizeof buf);
            if (n < 0)
                return Result::Failed;
            received += n;
            if (received > limit) {
                Cancel();
                return Result::TooLong;
            }
            if (!take(buf, n)) {
                Cancel();
                return Result::CannotWrite;
            }
            continue;
        }
        if (ended())
            return endResult();
        const Result r = waitFor([this] { return !m_reply || m_reply->bytesAvailable() > 0; }, inactivityMs, true);
        if (r != Result::Ok)
            return r;
    }
}

UpdateServerClient::Result UpdateServerClient::ReadBody(qint64 maxBytes, QByteArray *out)
{
    out->clear();
    qint64 received = 0;
    return pump(
        maxBytes,
        [out](const char *data, qint64 n) {
            out->append(data, n);
            return true;
        },
        received);
}

UpdateServerClient::Result UpdateServerClient::DownloadTo(QFileDevice &file, qint64 expected,
                                                          const std::function<void(qint64)> &progress)
{
    qint64 written = 0;
    qint64 received = 0;
    const Result r = pump(
        expected >= 0 ? expected : maxUnsizedBytes,
        [&](const char *data, qint64 n) {
            if (file.write(data, n) != n)
                return false;
            written += n;
            if (progress)
                progress(written);
            return true;
        },
        received);
    if (r != Result::Ok)
        return r;
    if (expected >= 0 && received != expected)
        return Result::Short;
    return file.flush() ? Result::Ok : Result::CannotWrite;
}

void UpdateServerClient::Cancel()
{
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
}
