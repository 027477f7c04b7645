#pragma once
// A loopback peer that answers every request with the same bytes, written as given, and then closes
// the connection: for answers no HTTP server library would write (no length, packed, cut chunked).
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

class RawAnswerPeer : public QTcpServer
{
public:
    explicit RawAnswerPeer(QByteArray answer) : answer_(std::move(answer)) { listen(QHostAddress::LocalHost, 0); }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    int requestCount() const { return requests_; }
    // The head of the last request, as received.
    const QByteArray &lastHead() const { return lastHead_; }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            lastHead_ = buffer->left(end);
            buffer->clear();
            ++requests_;
            socket->write(answer_);
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    QByteArray answer_;
    QByteArray lastHead_;
    int requests_ = 0;
};
