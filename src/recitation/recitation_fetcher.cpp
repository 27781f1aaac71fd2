#include "recitation/recitation_fetcher.h"
#include "platform/atomic_write.h"
#include "platform/log_categories.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>
#include <QtEndian>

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
QString RecitationFetcher::saveFailedText()
{
    return QStringLiteral("не удалось сохранить файл");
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
    // A frame that runs past the end of the body, or a header begun at its end, was cut short;
    // one that runs into a tag is not a frame.
    int frames = 0;
    while (at < end) {
        if (end - at < 4)
            return end == size && data[at] == 0xFF ? Body::CutShort : Body::NotAudio;
        const int length = mpegFrameLength(data + at);
        if (length <= 0)
            return Body::NotAudio;
        if (length > end - at)
            return end == size ? Body::CutShort : Body::NotAudio;
        at += length;
        ++frames;
    }
    return frames > 0 ? Body::Audio : Body::NotAudio;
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
        if (source.exists() && (!source.isFile() || source.size() > maximumReplySize))
            error = notAudioText();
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
            refuse(notAudioText());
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
    if (refusal.isEmpty() || (status.isValid() && status.toInt() != 200)) {
        finish(filePath, storeReply(reply, filePath));
        return;
    }
    qCDebug(lcRecitation) << "fetch refused" << reply->url() << refusal;
    finish(filePath, refusal);
}

QString RecitationFetcher::storeReply(QNetworkReply *reply, const QString &filePath) const
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200)
        return statusText(status.toInt());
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
    switch (examineBody(body)) {
    case Body::Audio:
        break;
    case Body::CutShort:  // without a length to compare with, the frames tell
        return droppedText();
    case Body::NotAudio:
        return notAudioText();
    }

    const QString reason = writeFileAtomically(filePath, body);
    if (!reason.isEmpty()) {
        qCWarning(lcRecitation).noquote() << QStringLiteral("Cannot save %1: %2").arg(filePath, reason);
        return saveFailedText();
    }
    return {};
}

void RecitationFetcher::finish(const QString &filePath, const QString &error)
{
    const QList<Caller> callers = _fetches.take(filePath);
    for (const Caller &caller : callers) {
        if (caller.context)
            caller.done(error);
    }
    Q_EMIT fetchFinished(filePath, error);
}
