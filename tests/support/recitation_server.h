#pragma once

// A recitation server on 127.0.0.1 for tests: serves files by path, or misbehaves on request.
// Counts its hits. Accepts a bounded number of connections and answers each request once.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

class RecitationServer : public QObject {
public:
    enum class Behaviour {
        Serve,  // the file with status 200, or 404 when there is none
        Status,  // `status` with a short text body
        NotAudio,  // 200 with an HTML page
        FakeAudio,  // 200 as audio/mpeg: "ID3", then random bytes
        Empty,  // 200 with no body
        ResetMidBody,  // headers and half the body, then the connection is aborted
        ShortBody,  // headers and half the body, then the connection is closed in order
        ShortBodyNoLength,  // as ShortBody, without a Content-Length
        WholeNoLength,  // the whole file without a Content-Length, then the connection is closed
        CutNoLength,  // the file's first `cutAt` bytes without a Content-Length, then closed
        CutAnnounced,  // the file's first `cutAt` bytes, announced: the server's file is short
        Chunked,  // the whole file in chunks of 1000 bytes, then the last chunk
        ChunkedCut,  // the file's first `cutAt` bytes in chunks, then closed without the last chunk
        TrailingJunk,  // the file and 100 kB of random bytes, all announced
        HugeAnnounced,  // announces 2 GB, sends 1 kB of the file, then nothing more
        Unbounded,  // the file over and over, some 17 MB without a Content-Length, then closes
        Trickle,  // the headers, then the file at 100 bytes a second
        Silent,  // accepts and never answers
        CloseAtOnce,  // reads the request and closes the connection without a word
        // A status line, then a header line of 2 MB at 100 kB/s (slower than Qt reads headers, so
        // that its network thread is not busy with it long after the reply), then the file.
        LongHeaderLine,
        RedirectLoop,  // 302 to the same address, every time
    };

    Behaviour behaviour = Behaviour::Serve;
    int status = 404;
    qsizetype cutAt = 0;
    // While true, requests wait until release().
    bool hold = false;
    // The first this many requests are read and never answered, whatever the behaviour.
    int silentFirst = 0;
    // One connection at a time, as a server of one thread: after a request it leaves unanswered
    // it accepts and reads no other connection (they wait in the system's queue).
    bool oneAtATime = false;
    // Behaviours for the next requests of one path, in turn; then `behaviour` again.
    QHash<QString, QList<Behaviour>> script;
    // A server that goes away: after this many requests it stops listening and resets the
    // connections it still has (-1: never).
    int stopAfter = -1;
    // A slow server, for files served: the wait before the first byte, and the rate (0: at once).
    int firstByteDelayMs = 0;
    int bytesPerSecond = 0;
    // A bound on the connections it takes, so that a runaway client stops.
    int maxConnections = 500;

    bool listen()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &RecitationServer::accept);
        return m_server.listen(QHostAddress::LocalHost);
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }

    void addFile(const QString &path, const QByteArray &bytes) { m_files.insert(path, bytes); }
    void removeFile(const QString &path) { m_files.remove(path); }
    int hits(const QString &path) const { return m_hits.value(path); }
    int totalHits() const { return m_total; }
    int waiting() const { return int(m_held.size()); }
    // As it starts: every request served, at once, each connection read.
    void resetBehaviour()
    {
        behaviour = Behaviour::Serve;
        hold = false;
        silentFirst = 0;
        oneAtATime = false;
        script.clear();
        stopAfter = -1;
        m_server.resumeAccepting();
    }
    // The most requests held at once, since the last resetHits().
    int mostWaiting() const { return m_mostHeld; }
    // Every request's path, in the order they came.
    const QStringList &requests() const { return m_requests; }
    void resetHits()
    {
        m_hits.clear();
        m_total = 0;
        m_mostHeld = 0;
        m_requests.clear();
    }

    void release()
    {
        const auto held = std::exchange(m_held, {});
        for (const auto &[socket, path] : held) {
            if (socket)
                respond(socket, path);
        }
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            if (++m_connections > maxConnections) {
                socket->abort();
                continue;
            }
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        }
    }

    void readRequest(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n") || buffer.size() > 64 * 1024)
            return;
        const QList<QByteArray> line = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        const QString path = line.size() >= 2 ? QString::fromLatin1(line[1]) : QString();
        if (stopAfter >= 0 && m_total >= stopAfter) {
            m_server.close();
            socket->abort();
            return;
        }
        ++m_hits[path];
        ++m_total;
        m_requests.append(path);
        if (stopAfter >= 0 && m_total >= stopAfter)
            m_server.close();
        if (silentFirst > 0 || behaviour == Behaviour::Silent) {
            silentFirst = std::max(0, silentFirst - 1);
            if (oneAtATime)
                m_server.pauseAccepting();
            return;
        }
        if (hold) {
            m_held.append({socket, path});
            m_mostHeld = std::max(m_mostHeld, int(m_held.size()));
        } else
            respond(socket, path);
    }

    void respond(QTcpSocket *socket, const QString &path)
    {
        auto scripted = script.find(path);
        const Behaviour how = scripted != script.end() && !scripted->isEmpty() ? scripted->takeFirst() : behaviour;
        auto send = [socket](int code, const QByteArray &type, const QByteArray &body, qint64 length) {
            socket->write("HTTP/1.1 " + QByteArray::number(code) + " X\r\nContent-Type: " + type
                + "\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n");
            socket->write(body);
            socket->flush();
        };
        const QByteArray file = m_files.value(path);
        const auto random = [](int size, quint32 seed) {
            QByteArray bytes(size, Qt::Uninitialized);
            QRandomGenerator(seed).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            return bytes;
        };
        const QByteArray noLength = "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nConnection: close\r\n\r\n";
        switch (how) {
        case Behaviour::Serve:
            if (m_files.contains(path) && (firstByteDelayMs > 0 || bytesPerSecond > 0)) {
                sendPaced(socket,
                    "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: " + QByteArray::number(file.size())
                        + "\r\nConnection: close\r\n\r\n" + file,
                    bytesPerSecond);
                break;
            }
            if (m_files.contains(path))
                send(200, "audio/mpeg", file, file.size());
            else
                send(404, "text/plain", "Not Found", 9);
            socket->disconnectFromHost();
            break;
        case Behaviour::Status:
            send(status, "text/plain", "Error", 5);
            socket->disconnectFromHost();
            break;
        case Behaviour::NotAudio: {
            const QByteArray page = "<html><body>Service Unavailable</body></html>";
            send(200, "text/html", page, page.size());
            socket->disconnectFromHost();
            break;
        }
        case Behaviour::FakeAudio: {
            QByteArray junk = random(30000, 14);
            junk.replace(0, 3, "ID3");
            send(200, "audio/mpeg", junk, junk.size());
            socket->disconnectFromHost();
            break;
        }
        case Behaviour::Empty:
            send(200, "audio/mpeg", {}, 0);
            socket->disconnectFromHost();
            break;
        case Behaviour::ResetMidBody:
            send(200, "audio/mpeg", file.left(file.size() / 2), file.size());
            socket->waitForBytesWritten(1000);
            socket->abort();
            break;
        case Behaviour::ShortBody:
            send(200, "audio/mpeg", file.left(file.size() / 2), file.size());
            socket->disconnectFromHost();
            break;
        case Behaviour::ShortBodyNoLength:
            socket->write(noLength + file.left(file.size() / 2));
            socket->disconnectFromHost();
            break;
        case Behaviour::TrailingJunk: {
            const QByteArray body = file + random(100 * 1000, 5);
            send(200, "audio/mpeg", body, body.size());
            socket->disconnectFromHost();
            break;
        }
        case Behaviour::HugeAnnounced:
            send(200, "audio/mpeg", file.left(1000), qint64(2) * 1024 * 1024 * 1024);
            break;
        case Behaviour::Unbounded:
            socket->write(noLength + file.repeated(int(17 * 1024 * 1024 / file.size()) + 1));
            socket->disconnectFromHost();
            break;
        case Behaviour::Trickle:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: "
                + QByteArray::number(file.size()) + "\r\nConnection: close\r\n\r\n");
            sendPaced(socket, file, 100);
            break;
        case Behaviour::WholeNoLength:
            socket->write(noLength + file);
            socket->disconnectFromHost();
            break;
        case Behaviour::CutNoLength:
            socket->write(noLength + file.left(cutAt));
            socket->disconnectFromHost();
            break;
        case Behaviour::CutAnnounced:
            send(200, "audio/mpeg", file.left(cutAt), qMin(cutAt, file.size()));
            socket->disconnectFromHost();
            break;
        case Behaviour::Chunked:
        case Behaviour::ChunkedCut: {
            const QByteArray body = how == Behaviour::Chunked ? file : file.left(cutAt);
            QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nTransfer-Encoding: chunked\r\n"
                               "Connection: close\r\n\r\n";
            for (qsizetype at = 0; at < body.size(); at += 1000) {
                const QByteArray chunk = body.mid(at, 1000);
                reply += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
            }
            if (how == Behaviour::Chunked)
                reply += "0\r\n\r\n";
            socket->write(reply);
            socket->disconnectFromHost();
            break;
        }
        case Behaviour::LongHeaderLine:
            sendPaced(socket,
                "HTTP/1.1 200 OK\r\nX-Padding: " + QByteArray(2 * 1024 * 1024, 'a')
                    + "\r\nContent-Length: " + QByteArray::number(file.size()) + "\r\nConnection: close\r\n\r\n" + file,
                bytesPerSecond > 0 ? bytesPerSecond : 100 * 1000);
            break;
        case Behaviour::RedirectLoop:
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + path.toLatin1()
                + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            break;
        case Behaviour::Silent:
            break;
        case Behaviour::CloseAtOnce:
            socket->disconnectFromHost();
            break;
        }
    }

    // The whole response after firstByteDelayMs, then `rate` bytes a second in steps of 10 ms
    // (0: at once), until it is sent or the client has gone.
    void sendPaced(QTcpSocket *socket, const QByteArray &response, int rate)
    {
        QPointer<QTcpSocket> target(socket);
        const int step = rate > 0 ? std::max(1, rate / 100) : int(response.size());
        QTimer::singleShot(firstByteDelayMs, Qt::PreciseTimer, this, [target, response, step] {
            if (!target)
                return;
            auto *timer = new QTimer(target);
            timer->setTimerType(Qt::PreciseTimer);
            auto sent = std::make_shared<qsizetype>(0);
            auto tick = [target, timer, response, step, sent] {
                const QByteArray part = response.mid(*sent, step);
                *sent += part.size();
                target->write(part);
                if (*sent >= response.size() || target->state() != QAbstractSocket::ConnectedState) {
                    timer->stop();
                    target->disconnectFromHost();
                }
            };
            QObject::connect(timer, &QTimer::timeout, target, tick);
            tick();
            if (*sent < response.size())
                timer->start(10);
        });
    }

    QTcpServer m_server;
    QHash<QString, QByteArray> m_files;
    QHash<QString, int> m_hits;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<std::pair<QPointer<QTcpSocket>, QString>> m_held;
    int m_total = 0;
    int m_connections = 0;
    int m_mostHeld = 0;
    QStringList m_requests;
};
