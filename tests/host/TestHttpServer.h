#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the upload tests: it records each
// request (method, path, query, headers, body) and answers with the next
// status of its list (201 when the list is empty), or holds its answers
// until the test releases them.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace corvexa::testing {

struct RecordedRequest {
    QByteArray method;
    QString path;
    QString query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QList<QByteArray> headerOrder;         // names in lower case, as sent
    QByteArray body;
};

class TestHttpServer : public QObject {
public:
    TestHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                accept(socket);
        });
    }

    quint16 port() const { return server_.serverPort(); }
    QString baseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    // Statuses for the next answers, in order.
    QList<int> statuses;
    // While true, answers wait for release().
    bool holdAnswers = false;
    const QList<RecordedRequest>& requests() const { return requests_; }
    int heldCount() const { return int(held_.size()); }

    // Answers the oldest held request.
    void releaseOne()
    {
        if (held_.isEmpty())
            return;
        const Held h = held_.takeFirst();
        answer(h.socket, h.status);
    }

private:
    struct Held {
        QPointer<QTcpSocket> socket;
        int status;
    };

    void accept(QTcpSocket* socket)
    {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            RecordedRequest request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            const QUrl target(QString::fromUtf8(first.value(1)));
            request.path = target.path();
            request.query = target.query();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines.at(i).trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed().toLower();
                request.headers.insert(name, line.mid(colon + 1).trimmed());
                request.headerOrder.push_back(name);
            }
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            if (buffer->size() - (end + 4) < length)
                return;
            request.body = buffer->mid(end + 4, length);
            buffer->clear();
            requests_.push_back(request);
            const int status = statuses.isEmpty() ? 201 : statuses.takeFirst();
            if (holdAnswers)
                held_.push_back({socket, status});
            else
                answer(socket, status);
        });
    }

    static void answer(QTcpSocket* socket, int status)
    {
        if (!socket)
            return;
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " Answer\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->flush();
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QList<RecordedRequest> requests_;
    QList<Held> held_;
};

} // namespace corvexa::testing
