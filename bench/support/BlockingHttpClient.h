/*
 * Sends HTTP/1.1 requests over one TCP connection to the loopback address, opened in the
 * constructor and closed in the destructor, and reads each reply into the caller's buffer. Copying
 * is deleted, so only one object closes the descriptor. send writes the whole request in one call,
 * then appends received bytes to buffer_ until the header block and Content-Length bytes of body
 * are in. A reply without a Content-Length header is taken to have an empty body.
 */
#pragma once

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

// A minimal blocking HTTP/1.1 client on one kept-alive connection, so the
// client's own cost stays small next to what is measured.
class BlockingHttpClient {
public:
    BlockingHttpClient(const BlockingHttpClient&) = delete;
    BlockingHttpClient& operator=(const BlockingHttpClient&) = delete;
    explicit BlockingHttpClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect throws, so a constructed object always holds a connected socket.
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error("cannot connect to the backend");
        // TCP_NODELAY turns off Nagle's algorithm, so a small request goes out at once and is not
        // held back waiting for an acknowledgement.
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~BlockingHttpClient() { ::close(fd_); }

    // Returns the status; the body lands in body.
    int send(const QByteArray& method, const QByteArray& target, const QByteArray& headers,
             const QByteArray& payload, QByteArray& body) {
        // The caller's headers must each end in "\r\n". Content-Length is always sent, as 0 for an
        // empty payload.
        const QByteArray request =
            method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
            "Content-Length: " + QByteArray::number(payload.size()) + "\r\n\r\n" + payload;
        // A partial send is not retried; it throws just as an error does.
        if (::send(fd_, request.constData(), size_t(request.size()), 0) != request.size())
            throw std::runtime_error("send failed");
        buffer_.clear();
        qsizetype headerEnd = -1;
        qsizetype length = -1;
        char chunk[65536];
        // Reading stops once the header end is known and the buffer holds it plus the body. For
        // example, with "\r\n\r\n" at 100 and length 50, it needs 154 bytes.
        while (headerEnd < 0 || buffer_.size() < headerEnd + 4 + length) {
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0)
                throw std::runtime_error("connection closed");
            buffer_.append(chunk, n);
            // The header block is parsed once. After that, length stays fixed for the rest of the
            // loop.
            if (headerEnd < 0 && (headerEnd = buffer_.indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = buffer_.left(headerEnd).toLower();
                // The head is lowercased, so the header name matches in any case. The offset 15 is
                // the length of "content-length:".
                const qsizetype at = head.indexOf("content-length:");
                length = at < 0 ? 0
                                : head.mid(at + 15, head.indexOf('\r', at) - at - 15)
                                      .trimmed()
                                      .toLongLong();
            }
        }
        body = buffer_.mid(headerEnd + 4, length);
        // Bytes 9 to 11 of a status line such as "HTTP/1.1 200 OK" are the status code.
        return buffer_.mid(9, 3).toInt();
    }

private:
    int fd_ = -1;
    QByteArray buffer_;
};
