#include "shell/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace {
const QByteArray kActivate = "activate\n";
const QByteArray kAck = "ok\n";
} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent), m_name(name.isEmpty() ? defaultName() : name)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultName()
{
    // Tests and screenshots run beside the user's own copy under a name of their own.
    const QString forced = qEnvironmentVariable("VARNIKOR_INSTANCE_NAME");
    if (!forced.isEmpty())
        return forced;
    // The user's private runtime folder (mode 0700): no other user can take the name.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QDir().mkpath(runtime))
        return runtime + QStringLiteral("/varnikor-instance");
    return QStringLiteral("varnikor-") + QString::number(::getuid());
}

bool SingleInstance::tryBecomeFirst()
{
    if (m_server && m_server->isListening())
        return true;
    {
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(500)) {
            probe.disconnectFromServer();
            return false;
        }
    }
    // Nobody answers: a socket file left by a copy that crashed is removed.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        delete m_server;
        m_server = nullptr;
        // Cannot listen (another copy won the race): treat it as running.
        QLocalSocket probe;
        probe.connectToServer(m_name);
        return !probe.waitForConnected(500);
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket *s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            // Only the one known request is acted on; anything else is dropped.
            if (!s->canReadLine() && s->bytesAvailable() < 64)
                return;
            const QByteArray line = s->readLine(64);
            if (line == kActivate) {
                s->write(kAck);
                s->flush();
                emit activateRequested();
            }
            s->disconnectFromServer();
        });
    }
}

bool SingleInstance::ActivatePrevInstance(int timeoutMs)
{
    QLocalSocket s;
    s.connectToServer(m_name);
    if (!s.waitForConnected(timeoutMs))
        return false;
    s.write(kActivate);
    if (!s.waitForBytesWritten(timeoutMs))
        return false;
    if (!s.waitForReadyRead(timeoutMs))
        return false;
    return s.readLine(16) == kAck;
}
