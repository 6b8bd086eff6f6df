#pragma once
// A collection endpoint on the loopback for the analytics tests: keeps every
// request it gets and answers it, or never answers when told to hang.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

namespace orb::test {

inline bool WaitFor(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// A collection endpoint on the loopback: keeps every request it gets and
// answers it, or never answers when told to hang.
class Coletor : public QObject {
public:
    Coletor()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++connections;
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    buffers[s] += s->readAll();
                    if (!buffers[s].contains("\r\n\r\n"))
                        return;
                    requests << QString::fromLatin1(buffers[s]);
                    if (!hang) {
                        s->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        s->disconnectFromHost();
                    }
                });
            }
        });
    }
    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    // The query of a request, as name/value pairs in order.
    static QList<QPair<QString, QString>> query(const QString &request)
    {
        const QString target = request.section(u' ', 1, 1);
        return QUrlQuery(QUrl(target).query()).queryItems(QUrl::FullyDecoded);
    }

    // The same, by name.
    static QHash<QString, QString> values(const QString &request)
    {
        QHash<QString, QString> v;
        for (const auto &p : query(request))
            v.insert(p.first, p.second);
        return v;
    }

    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> buffers;
    QStringList requests;
    int connections = 0;
    bool hang = false;
};

} // namespace orb::test
