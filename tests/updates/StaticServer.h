#pragma once

// python3 -m http.server on a folder of 127.0.0.1, for the tests and the benchmark of the
// update server client: its port (0 when it did not start) and the paths it was asked for.

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class StaticServer {
public:
    explicit StaticServer(const QString &dir)
    {
        m_proc.start(QStringLiteral("python3"), {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                                                 QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                                 QStringLiteral("--directory"), dir});
        QByteArray out;
        QElapsedTimer t;
        t.start();
        static const QRegularExpression portRe(QStringLiteral("port (\\d+)"));
        while (t.elapsed() < 15000 && m_proc.state() != QProcess::NotRunning) {
            m_proc.waitForReadyRead(200);
            out += m_proc.readAllStandardOutput();
            const auto m = portRe.match(QString::fromLatin1(out));
            if (m.hasMatch()) {
                port = m.captured(1).toInt();
                break;
            }
        }
    }
    ~StaticServer()
    {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:") + QString::number(port); }
    // The paths requested so far, in order.
    QStringList requests()
    {
        m_log += QString::fromLatin1(m_proc.readAllStandardError());
        QStringList out;
        static const QRegularExpression re(QStringLiteral("\"GET (\\S+) HTTP"));
        auto it = re.globalMatch(m_log);
        while (it.hasNext())
            out << it.next().captured(1);
        return out;
    }

    int port = 0;

private:
    QProcess m_proc;
    QString m_log;
};
