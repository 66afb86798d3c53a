#pragma once

// A client connection that sends bytes exactly as given, in as many pieces as
// a test wants, and reads replies as they come, without closing in between.

#include <QByteArray>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <sys/socket.h>

namespace lbtest {

class RawConnection {
public:
    explicit RawConnection(quint16 port) {
        socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
        connected_ = socket_.waitForConnected(5000);
    }

    bool connected() const { return connected_; }

    // True when every byte went out; false when the server closed first.
    bool send(const QByteArray& bytes) {
        socket_.write(bytes);
        while (socket_.bytesToWrite() > 0) {
            if (!socket_.waitForBytesWritten(5000))
                return false;
        }
        return true;
    }

    // Reads until one whole reply (head and announced body) has come, or the
    // time is up. Returns the reply's status, 0 when none came; the reply's
    // bytes are left in lastReply.
    // A reply to HEAD announces a length but carries no body.
    int readReply(int ms = 5000, bool toHead = false) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            // Bytes may have come while the test was sending.
            received_ += socket_.readAll();
            const qsizetype end = received_.indexOf("\r\n\r\n");
            if (end >= 0) {
                qint64 length = 0;
                for (const QByteArray& line : received_.left(end).split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = toHead ? 0 : line.mid(15).trimmed().toLongLong();
                if (received_.size() >= end + 4 + length) {
                    lastReply = received_.left(end + 4 + length);
                    received_.remove(0, end + 4 + length);
                    return lastReply.mid(9, 3).toInt();
                }
            }
            const qint64 left = ms - timer.elapsed();
            if (left <= 0 || !socket_.waitForReadyRead(int(left)))
                return 0;
        }
    }

    // Ends the sending side only, as a client does that has said all it will.
    void halfClose() { ::shutdown(int(socket_.socketDescriptor()), SHUT_WR); }

    // Everything that has come so far, waiting up to ms for more.
    QByteArray receivedWithin(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms && socket_.waitForReadyRead(int(ms - timer.elapsed())))
            received_ += socket_.readAll();
        received_ += socket_.readAll();
        return received_;
    }

    QByteArray lastBody() const { return lastReply.mid(lastReply.indexOf("\r\n\r\n") + 4); }

    // True when the server closes the connection within the time.
    bool closedWithin(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (socket_.state() == QAbstractSocket::ConnectedState && timer.elapsed() < ms) {
            if (socket_.waitForReadyRead(int(ms - timer.elapsed())))
                received_ += socket_.readAll();
        }
        return socket_.state() != QAbstractSocket::ConnectedState;
    }

    QByteArray lastReply;

private:
    QTcpSocket socket_;
    QByteArray received_;
    bool connected_ = false;
};

} // namespace lbtest
