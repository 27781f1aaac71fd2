#include "recitation/recitation_fetcher.h"
#include "platform/atomic_write.h"
#include "platform/log_categories.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QSslSocket>
#include <QTimer>
#include <QtEndian>

#include <cstring>
#include <memory>

namespace {

QSettings applicationSettings()
{
    // A plain file on every system (not the Windows registry), so a user can edit it.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lumora"), QStringLiteral("Lumora"));
}

QString transportErrorText(QNetworkReply::NetworkError error, bool headersReceived)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return RecitationFetcher::hostNotFoundText();
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:  // the transfer timeout aborts the reply
    case QNetworkReply::ProxyTimeoutError:
        return RecitationFetcher::timeoutText();
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("не удалось установить защищённое соединение");
    case QNetworkReply::ContentNotFoundError:
        return QStringLiteral("файл не найден");
    case QNetworkReply::ContentAccessDenied:
        return QStringLiteral("нет доступа к файлу");
    case QNetworkReply::ProtocolUnknownError:
        return RecitationFetcher::addressInvalidText();
    default:
        return headersReceived ? RecitationFetcher::droppedText() : RecitationFetcher::noConnectionText();
    }
}

// What a redirect that was not followed means, after its status; nothing for other statuses.
QString redirectMeaning(int status, QNetworkReply::NetworkError error)
{
    if (status < 300 || status > 399)
        return {};
    switch (error) {
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral(" (сервер перенаправляет запрос по кругу)");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral(" (перенаправление на незащищённый адрес)");
    default:
        return QStringLiteral(" (перенаправление, по которому не перейти)");
    }
}

}  // namespace

RecitationFetcher::RecitationFetcher(QObject *parent) : QObject(parent)
{
}

RecitationFetcher::~RecitationFetcher()
{
    // Replies are children of the network manager; their callers are not told any more.
    _fetches.clear();
    disconnect(&_network, nullptr, this, nullptr);
}

QString RecitationFetcher::configuredBaseAddress()
{
    const QString fromEnvironment = qEnvironmentVariable(environmentKey.toLatin1().constData()).trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return applicationSettings().value(settingsKey).toString().trimmed();
}

QString RecitationFetcher::settingsFilePath()
{
    return applicationSettings().fileName();
}

QString RecitationFetcher::addressNotSetText()
{
    return QStringLiteral("адрес сервера аудио не задан; укажите его в переменной окружения %1 "
                          "или в ключе baseUrl раздела [recitation] файла %2")
        .arg(environmentKey, settingsFilePath());
}

QString RecitationFetcher::addressInvalidText()
{
    return QStringLiteral("адрес сервера аудио задан неверно");
}
QString RecitationFetcher::statusText(int status)
{
    return QStringLiteral("Exception: Код сервера %1").arg(status);
}
QString RecitationFetcher::notAudioText()
{
    return QStringLiteral("сервер прислал не аудиофайл");
}
QString RecitationFetcher::tooLargeText()
{
    return QStringLiteral("файл на сервере слишком велик для аята");
}
QString RecitationFetcher::damagedOnServerText()
{
    return QStringLiteral("файл на сервере повреждён");
}
QString RecitationFetcher::badReplyText()
{
    return QStringLiteral("сервер прислал ответ, который не удалось прочитать");
}
QString RecitationFetcher::headerTooLongText()
{
    return QStringLiteral("сервер прислал слишком длинный заголовок ответа");
}
QString RecitationFetcher::notAFileText()
{
    return QStringLiteral("по адресу сервера находится не файл");
}
QString RecitationFetcher::saveFailedText()
{
    return QStringLiteral("не удалось сохранить файл");
}
QString RecitationFetcher::diskFullText()
{
    return QStringLiteral("на диске не хватило места");
}
QString RecitationFetcher::droppedText()
{
    return QStringLiteral("соединение прервано");
}
QString RecitationFetcher::noConnectionText()
{
    return QStringLiteral("нет соединения с сервером");
}
QString RecitationFetcher::hostNotFoundText()
{
    return QStringLiteral("сервер не найден");
}
QString RecitationFetcher::timeoutText()
{
    return QStringLiteral("сервер не отвечает");
}

namespace {

// The length in bytes of the MPEG audio frame whose header starts at `p` (four bytes), or 0 when
// they are not a frame header: no sync, a reserved version or layer, a free-format or invalid
// bitrate, a reserved sampling rate.
int mpegFrameLength(const uchar *p)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return 0;
    const int version = (p[1] >> 3) & 3;  // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
    const int layer = 3 - ((p[1] >> 1) & 3);  // 0: layer I, 1: II, 2: III, 3: reserved
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 3 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    static constexpr int kbps[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                               {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                               {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
            {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
            {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int mpeg1Rates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int bitrate = kbps[mpeg1 ? 0 : 1][layer][bitrateIndex] * 1000;
    const int sampleRate = mpeg1Rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    if (layer == 0)
        return (12 * bitrate / sampleRate + padding) * 4;
    return (layer == 2 && !mpeg1 ? 72 : 144) * bitrate / sampleRate + padding;
}

// What the first frame says of the file: how many frames follow it, and how many bytes all the
// frames take; 0 for a count it does not give.
struct FrameCounts {
    qint64 frames = 0;
    qint64 bytes = 0;
};

// The counts in the frame at `p`, of which `available` bytes are there: an Info or Xing header
// (layer III, right after the side information; LAME and FFmpeg write one) or a VBRI header
// (32 bytes after the frame header; Fraunhofer's encoders).
FrameCounts frameCounts(const uchar *p, qsizetype available)
{
    const auto tagAt = [&](qsizetype at, const char *tag, qsizetype length) {
        return at + length <= available && std::memcmp(p + at, tag, 4) == 0;
    };
    FrameCounts counts;
    const bool mpeg1 = ((p[1] >> 3) & 3) == 3;
    const bool layer3 = ((p[1] >> 1) & 3) == 1;
    const bool mono = (p[3] >> 6) == 3;
    const bool crc = (p[1] & 1) == 0;
    const qsizetype sideInfo = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    // Encoders differ on whether a CRC moves the header by its two bytes.
    for (const qsizetype at : {sideInfo, sideInfo + 2}) {
        if (!layer3 || (at != sideInfo && !crc) || !(tagAt(at, "Xing", 8) || tagAt(at, "Info", 8)))
            continue;
        const quint32 flags = qFromBigEndian<quint32>(p + at + 4);
        qsizetype field = at + 8;
        if (flags & 1) {
            if (field + 4 > available)
                return counts;
            counts.frames = qFromBigEndian<quint32>(p + field);
            field += 4;
        }
        if ((flags & 2) && field + 4 <= available)
            counts.bytes = qFromBigEndian<quint32>(p + field);
        return counts;
    }
    // "VBRI", version, delay and quality (two bytes each), bytes, frames.
    if (tagAt(36, "VBRI", 18)) {
        counts.bytes = qFromBigEndian<quint32>(p + 36 + 10);
        counts.frames = qFromBigEndian<quint32>(p + 36 + 14);
    }
    return counts;
}

}  // namespace

RecitationFetcher::Body RecitationFetcher::examineBody(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    if (bytes.startsWith("ID3")) {
        if (size < 10 || ((data[6] | data[7] | data[8] | data[9]) & 0x80))
            return Body::NotAudio;
        // The size is "syncsafe" (seven bits a byte) and leaves out the header and the footer.
        const qsizetype tagSize = (qsizetype(data[6]) << 21) | (data[7] << 14) | (data[8] << 7) | data[9];
        at = 10 + tagSize + ((data[5] & 0x10) ? 10 : 0);
    }
    // Tags that may end the file: an ID3v1 tag (128 bytes, the last), and before it an APE tag,
    // found by its footer, whose size counts its items and the footer (and its header if flagged).
    qsizetype end = size;
    if (end - at >= 128 && bytes.mid(end - 128, 3) == "TAG")
        end -= 128;
    if (end - at >= 32 && bytes.mid(end - 32, 8) == "APETAGEX") {
        const qsizetype tagSize = qFromLittleEndian<quint32>(data + end - 32 + 12);
        const bool header = qFromLittleEndian<quint32>(data + end - 32 + 20) & 0x80000000u;
        const qsizetype start = end - tagSize - (header ? 32 : 0);
        if (tagSize < 32 || start < at)
            return Body::NotAudio;
        end = start;
    }
    // Every frame, to the end: a frame header is four bytes, and bytes after a good frame that
    // are no frame (junk, a page appended) make the body something else than the file.
    // A frame that runs past the end of the body, or a header begun at its end, is short;
    // one that runs into a tag is not a frame.
    const qsizetype audioStart = at;
    qsizetype whole = 0;
    bool lastShort = false;
    qsizetype missing = 0;  // what a short last frame lacks, when its header is there to say
    while (at < end) {
        const int length = end - at >= 4 ? mpegFrameLength(data + at) : 0;
        if (end - at >= 4 && length <= 0)
            return Body::NotAudio;
        if (end - at < 4 || length > end - at) {
            if (end != size || data[at] != 0xFF)
                return Body::NotAudio;
            lastShort = true;
            missing = length > 0 ? length - (end - at) : 0;
            break;
        }
        at += length;
        ++whole;
    }
    if (whole == 0)
        return lastShort ? Body::CutShort : Body::NotAudio;

    // The first frame's counts against what the body holds (a short last frame counts as one).
    const FrameCounts counts
        = frameCounts(data + audioStart, std::min<qsizetype>(end - audioStart, mpegFrameLength(data + audioStart)));
    const qsizetype framesAfterFirst = whole - 1 + (lastShort ? 1 : 0);
    const qsizetype audioBytes = (lastShort ? end : at) - audioStart;
    bool fewer = counts.frames > 0 && counts.frames > framesAfterFirst;
    bool more = counts.frames > 0 && counts.frames < framesAfterFirst;
    // LAME and FFmpeg count the frames' bytes; a few encoders count an ID3v2 tag before them too.
    const auto counted = [&](qsizetype bytes) { return counts.bytes == bytes || counts.bytes == bytes + audioStart; };
    bool lastFrameCountedWhole = false;
    if (counts.bytes > 0 && !counted(audioBytes)) {
        lastFrameCountedWhole = missing > 0 && counted(audioBytes + missing);
        fewer = fewer || (!lastFrameCountedWhole && counts.bytes > audioBytes);
        more = more || counts.bytes < audioBytes;
    }
    if (fewer)
        return Body::CutShort;
    if (more)
        return Body::Miscounted;
    // A short last frame is the file's own end only when the count of bytes says so; a count of
    // frames alone cannot tell it from a frame cut short.
    if (lastShort)
        return counts.bytes > 0 && !lastFrameCountedWhole ? Body::Audio : Body::LastFrameShort;
    return counts.bytes > 0 || counts.frames > 0 ? Body::Audio : Body::Unconfirmed;
}

QString RecitationFetcher::resolve(const QString &remoteName, QUrl *url) const
{
    QString base = configuredBaseAddress();
    if (base.isEmpty())
        return addressNotSetText();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QUrl baseUrl(base, QUrl::StrictMode);
    const QString scheme = baseUrl.scheme().toLower();
    if (!baseUrl.isValid() || baseUrl.isRelative()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http") && scheme != QLatin1String("file")))
        return addressInvalidText();
    *url = baseUrl.resolved(QUrl(remoteName));
    return {};
}

void RecitationFetcher::fetch(const QString &remoteName, const QString &filePath, QObject *context, Done done)
{
    auto it = _fetches.find(filePath);
    if (it != _fetches.end()) {
        // Never two writers of one file: wait for the fetch under way.
        it->append({context, std::move(done)});
        return;
    }
    _fetches.insert(filePath, {{context, std::move(done)}});

    QUrl url;
    QString error = resolve(remoteName, &url);
    if (error.isEmpty() && url.isLocalFile()) {
        // Opening a pipe waits for a writer, on this thread, for good; a device never ends.
        const QFileInfo source(url.toLocalFile());
        if (source.exists() && !source.isFile())
            error = notAFileText();
        else if (source.exists() && source.size() > maximumReplySize)
            error = tooLargeText();
    }
    if (!error.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this, filePath, error] { finish(filePath, error); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(_transferTimeoutMs);
    qCDebug(lcRecitation) << "GET" << url;
    QNetworkReply *reply = _network.get(request);
    // The reply is ended early, once, when it cannot be an ayah's file or takes too long; what
    // it had received goes with it.
    auto refusal = std::make_shared<QString>();
    const auto refuse = [reply, refusal](const QString &why) {
        if (refusal->isEmpty()) {
            *refusal = why;
            reply->abort();
        }
    };
    const auto tooLarge = [refuse](qint64 size) {
        if (size > maximumReplySize)
            refuse(tooLargeText());
    };
    connect(reply, &QNetworkReply::metaDataChanged, this,
        [reply, tooLarge] { tooLarge(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    connect(reply, &QNetworkReply::downloadProgress, this, [tooLarge](qint64 received, qint64 total) {
        tooLarge(received);
        tooLarge(total);
    });
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [refuse] { refuse(timeoutText()); });
    deadline->start(_deadlineMs);
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, filePath, refusal] { onFinished(reply, filePath, *refusal); });
}

void RecitationFetcher::onFinished(QNetworkReply *reply, const QString &filePath, const QString &refusal)
{
    reply->deleteLater();
    // A status other than 200 says more than why the body was not waited for.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    QByteArray unkept;
    QString error = refusal;
    if (refusal.isEmpty() || (status.isValid() && status.toInt() != 200))
        error = storeReply(reply, filePath, &unkept);
    else
        qCDebug(lcRecitation) << "fetch refused" << reply->url() << refusal;
    // No header came in time: the server was silent or slow, or sent a header that Qt reads a
    // byte at a time (a line of megabytes takes it half a minute). A second request tells them
    // apart, and what it gets whole is as good as the first one's reply.
    if (error == timeoutText() && !status.isValid() && !reply->url().isLocalFile()) {
        const QUrl url = reply->url();
        probe(url, [this, url, filePath](const ProbeReply &second) {
            qCDebug(lcRecitation) << "no header in time; a second request got" << second.kind << second.status
                                  << second.body.size() << "bytes";
            QString why = timeoutText();
            QByteArray unkept;
            if (second.kind == ProbeReply::HeaderTooLong)
                why = headerTooLongText();
            else if (second.kind == ProbeReply::TooLarge)
                why = tooLargeText();
            else if (second.kind == ProbeReply::Whole && second.status != 200)
                why = statusText(second.status);
            else if (second.kind == ProbeReply::Whole && second.cut)
                why = droppedText();
            else if (second.kind == ProbeReply::Whole)
                why = storeBody(second.body, second.announced, second.announced >= 0, url, filePath, &unkept);
            finish(filePath, why, unkept);
        });
        return;
    }
    finish(filePath, error, unkept);
}

void RecitationFetcher::probe(const QUrl &url, const std::function<void(const ProbeReply &reply)> &then)
{
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QTcpSocket *socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    auto received = std::make_shared<QByteArray>();
    auto reply = std::make_shared<ProbeReply>();
    auto headerSize = std::make_shared<qsizetype>(-1);  // with its blank line, once it has come
    auto ended = std::make_shared<bool>(false);
    // Every way the probe ends comes here, once: its callers always hear.
    const auto end = [socket, then, ended, reply] {
        if (std::exchange(*ended, true))
            return;
        QObject::disconnect(socket, nullptr, nullptr, nullptr);  // its abort says nothing more
        socket->abort();
        socket->deleteLater();
        then(*reply);
    };
    // The header: its status and length, once its end is there.
    const auto readHeader = [received, reply, headerSize]() {
        qsizetype blank = received->indexOf("\r\n\r\n");
        qsizetype skip = 4;
        const qsizetype bare = received->indexOf("\n\n");
        if (bare >= 0 && (blank < 0 || bare < blank)) {
            blank = bare;
            skip = 2;
        }
        if (blank < 0)
            return false;
        *headerSize = blank + skip;
        const QList<QByteArray> lines = received->left(blank).split('\n');
        const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
        reply->status = statusLine.value(1).toInt();
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&ok);
                if (ok && length >= 0)
                    reply->announced = length;
            }
        }
        return true;
    };
    // Whole: all that was announced, or all there was once the connection ended.
    const auto settle = [received, reply, headerSize, end](bool closed) {
        const QByteArray body = received->mid(*headerSize);
        if (reply->announced >= 0 && body.size() < reply->announced && !closed)
            return;
        reply->kind = ProbeReply::Whole;
        reply->cut = reply->announced >= 0 && body.size() < reply->announced;
        reply->body = reply->announced >= 0 ? body.left(reply->announced) : body;
        end();
    };
    const QByteArray request = "GET " + url.path(QUrl::FullyEncoded).toLatin1()
        + (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toLatin1() : QByteArray())
        + " HTTP/1.0\r\nHost: " + url.authority(QUrl::FullyEncoded).toLatin1() + "\r\nConnection: close\r\n\r\n";
    const auto send = [socket, request] { socket->write(request); };
    if (secure)
        connect(static_cast<QSslSocket *>(socket), &QSslSocket::encrypted, socket, send);
    else
        connect(socket, &QTcpSocket::connected, socket, send);
    // Silence for this long ends it; bytes that keep coming do not, up to the fetch's deadline.
    auto *quiet = new QTimer(socket);
    quiet->setSingleShot(true);
    quiet->setInterval(std::min(_transferTimeoutMs, probeTimeoutMs));
    connect(quiet, &QTimer::timeout, socket, end);
    QTimer::singleShot(_deadlineMs, socket, end);
    connect(
        socket, &QTcpSocket::readyRead, socket, [socket, received, reply, headerSize, readHeader, settle, end, quiet] {
            quiet->start();
            *received += socket->readAll();
            if (*headerSize < 0 && !readHeader()) {
                // No server sends a header this long.
                if (received->size() > maximumHeaderSize) {
                    reply->kind = ProbeReply::HeaderTooLong;
                    end();
                }
                return;
            }
            if (received->size() - *headerSize > maximumReplySize) {
                reply->kind = ProbeReply::TooLarge;
                end();
                return;
            }
            settle(false);
        });
    // A connection that ends: the reply is whatever had come whole, else nothing.
    const auto closed = [socket, received, headerSize, readHeader, settle, end] {
        *received += socket->readAll();
        if (*headerSize >= 0 || readHeader())
            settle(true);
        else
            end();
    };
    connect(socket, &QTcpSocket::disconnected, socket, closed);
    connect(socket, &QTcpSocket::errorOccurred, socket, closed);
    quiet->start();
    if (secure)
        static_cast<QSslSocket *>(socket)->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    else
        socket->connectToHost(url.host(), quint16(url.port(80)));
}

QString RecitationFetcher::storeReply(QNetworkReply *reply, const QString &filePath, QByteArray *unkept) const
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200)
        return statusText(status.toInt()) + redirectMeaning(status.toInt(), reply->error());
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcRecitation) << "fetch failed" << reply->url() << reply->error() << reply->errorString();
        return transportErrorText(reply->error(), status.isValid());
    }
    const QByteArray body = reply->readAll();
    // A connection closed early can end a reply without an error; compare with what was announced.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool encoded = !reply->rawHeader("Content-Encoding").isEmpty()
        && reply->rawHeader("Content-Encoding").compare("identity", Qt::CaseInsensitive) != 0;
    if (announced.isValid() && !encoded && announced.toLongLong() != body.size())
        return droppedText();
    // What vouches for the end of the body besides its frames: the length announced, the chunked
    // encoding (Qt fails a reply that closes before its last chunk), or a local file read whole.
    const bool endKnown = (announced.isValid() && !encoded)
        || reply->rawHeader("Transfer-Encoding").toLower().contains("chunked") || reply->url().isLocalFile();
    return storeBody(
        body, announced.isValid() && !encoded ? announced.toLongLong() : -1, endKnown, reply->url(), filePath, unkept);
}

QString RecitationFetcher::storeBody(const QByteArray &body, qint64 announced, bool endKnown, const QUrl &url,
    const QString &filePath, QByteArray *unkept) const
{
    if (announced >= 0 && announced != body.size())
        return droppedText();
    if (body.size() > maximumReplySize)
        return tooLargeText();
    switch (examineBody(body)) {
    case Body::Audio:
        break;
    case Body::Unconfirmed:
        if (!endKnown) {
            // A cut between two frames looks just like this: played once, fetched again next time.
            qCDebug(lcRecitation) << "nothing confirms the end of" << url << "- played, not stored";
            *unkept = body;
            return {};
        }
        break;
    case Body::LastFrameShort:
        // The server sent the file whole as it has it: the frames before the last are whole, and
        // decoders play such a file. Without a length, the connection may have been cut.
        if (!endKnown)
            return droppedText();
        break;
    case Body::CutShort:
        return endKnown ? damagedOnServerText() : droppedText();
    case Body::Miscounted:
        return damagedOnServerText();
    case Body::NotAudio:
        return notAudioText();
    }

    WriteFailure failure = WriteFailure::None;
    const QString reason = writeFileAtomically(filePath, body, &failure);
    if (!reason.isEmpty()) {
        qCWarning(lcRecitation).noquote() << QStringLiteral("Cannot save %1: %2").arg(filePath, reason);
        return failure == WriteFailure::NoSpace ? diskFullText() : saveFailedText();
    }
    return {};
}

void RecitationFetcher::finish(const QString &filePath, const QString &error, const QByteArray &unkept)
{
    const QList<Caller> callers = _fetches.take(filePath);
    for (const Caller &caller : callers) {
        if (caller.context)
            caller.done(error, unkept);
    }
    Q_EMIT fetchFinished(filePath, error);
}
