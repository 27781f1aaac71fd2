/*
 * Downloads recitation files and stores each under its local path only after the reply has passed
 * its checks. fetch() resolves the address and starts a request, onFinished() has storeReply()
 * check and save the reply, and finish() passes the result to the callers. m_fetches, keyed by
 * local path, lists the callers waiting for each file, which lets a second request join a running
 * one. An empty error string means success throughout.
 */
#include "platform/recitation_fetcher.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSettings>

Q_LOGGING_CATEGORY(lcRecitation, "lumora.recitation", QtWarningMsg)

namespace {

QSettings applicationSettings()
{
    // A plain file on every system (not the Windows registry), so a user can edit it.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lumora"), QStringLiteral("Lumora"));
}

// For errors not listed, headersReceived decides the text: a failure after a status has arrived is
// a dropped connection, one before it means no connection was made.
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

RecitationFetcher::RecitationFetcher(QObject *parent) : QObject(parent) {}

RecitationFetcher::~RecitationFetcher()
{
    // Replies are children of the network manager; their callers are not told any more.
    m_fetches.clear();
    disconnect(&m_network, nullptr, this, nullptr);
}

RecitationFetcher *RecitationFetcher::shared()
{
    // The application object owns the instance. QPointer turns null when that object deletes it,
    // so a later call makes a new one instead of returning a dangling pointer.
    static QPointer<RecitationFetcher> instance;
    if (!instance)
        instance = new RecitationFetcher(QCoreApplication::instance());
    return instance;
}

QString RecitationFetcher::configuredBaseAddress()
{
    // The environment wins over the settings file. A value of spaces alone is trimmed to nothing
    // and counts as not set.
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

QString RecitationFetcher::addressInvalidText() { return QStringLiteral("адрес сервера аудио задан неверно"); }
QString RecitationFetcher::statusText(int status) { return QStringLiteral("Exception: Код сервера %1").arg(status); }
QString RecitationFetcher::notAudioText() { return QStringLiteral("сервер прислал не аудиофайл"); }
QString RecitationFetcher::saveFailedText() { return QStringLiteral("не удалось сохранить файл"); }
QString RecitationFetcher::droppedText() { return QStringLiteral("соединение прервано"); }
QString RecitationFetcher::noConnectionText() { return QStringLiteral("нет соединения с сервером"); }
QString RecitationFetcher::hostNotFoundText() { return QStringLiteral("сервер не найден"); }
QString RecitationFetcher::timeoutText() { return QStringLiteral("сервер не отвечает"); }

bool RecitationFetcher::looksLikeMp3(const QByteArray &bytes)
{
    if (bytes.startsWith("ID3"))
        return true;
    if (bytes.size() < 4)
        return false;
    // For example, FF FB 90 passes, while FF FB F0 fails because its bitrate index is 15.
    const auto b1 = uchar(bytes[1]), b2 = uchar(bytes[2]);
    // Frame sync (11 bits), then neither the reserved version nor the reserved layer,
    // nor the invalid bitrate or sampling-rate index.
    return uchar(bytes[0]) == 0xFF && (b1 & 0xE0) == 0xE0 && (b1 & 0x18) != 0x08 && (b1 & 0x06) != 0
        && (b2 & 0xF0) != 0xF0 && (b2 & 0x0C) != 0x0C;
}

QString RecitationFetcher::resolve(const QString &remoteName, QUrl *url) const
{
    QString base = configuredBaseAddress();
    if (base.isEmpty())
        return addressNotSetText();
    // Without the final slash, resolved() would replace the last folder: base path /audio and name
    // 001.mp3 would give /001.mp3 instead of /audio/001.mp3.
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

// Starts a download or joins the one under way for the same filePath. A joining caller's
// remoteName is not used, so one local path must stand for one remote file.
void RecitationFetcher::fetch(const QString &remoteName, const QString &filePath, QObject *context, Done done)
{
    auto it = m_fetches.find(filePath);
    if (it != m_fetches.end()) {
        // Never two writers of one file: wait for the fetch under way.
        it->append({context, std::move(done)});
        return;
    }
    // Listed before the address is resolved, so that an address error also reaches the caller
    // through finish(), which removes the entry.
    m_fetches.insert(filePath, {{context, std::move(done)}});

    QUrl url;
    const QString error = resolve(remoteName, &url);
    if (!error.isEmpty()) {
        // Queued, so that `done` does not run inside fetch(). Callers who join before it runs get
        // the same error.
        QMetaObject::invokeMethod(this, [this, filePath, error] { finish(filePath, error); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_transferTimeoutMs);
    qCDebug(lcRecitation) << "GET" << url;
    QNetworkReply *reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, filePath] { onFinished(reply, filePath); });
}

void RecitationFetcher::onFinished(QNetworkReply *reply, const QString &filePath)
{
    // This runs inside the reply's own signal, so the reply may only be deleted later, once
    // control is back in the event loop.
    reply->deleteLater();
    finish(filePath, storeReply(reply, filePath));
}

QString RecitationFetcher::storeReply(QNetworkReply *reply, const QString &filePath) const
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Tested before error(), because Qt reports HTTP failures there as well: a 404 yields its code
    // here, and the "not found" text below is left for replies without a status, such as those for
    // file addresses.
    if (status.isValid() && status.toInt() != 200)
        return statusText(status.toInt());
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcRecitation) << "fetch failed" << reply->url() << reply->error() << reply->errorString();
        return transportErrorText(reply->error(), status.isValid());
    }
    const QByteArray body = reply->readAll();
    // A connection closed early can end a reply without an error; compare with what was announced.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // Content-Length counts the encoded bytes, while Qt may hand over a decompressed body, so the
    // sizes are compared only for an unencoded reply. With 5000 bytes announced and 3200 received,
    // the reply counts as dropped.
    const bool encoded = !reply->rawHeader("Content-Encoding").isEmpty()
        && reply->rawHeader("Content-Encoding").compare("identity", Qt::CaseInsensitive) != 0;
    if (announced.isValid() && !encoded && announced.toLongLong() != body.size())
        return droppedText();
    if (!looksLikeMp3(body))
        return notAudioText();

    // Nothing appears under filePath before commit(). An early return discards the temporary file
    // and leaves an earlier file as it was.
    QSaveFile file(filePath);
    // Unbuffered: every write reaches the temporary file, and a failed one is seen at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(body) != body.size()
        || !file.commit()) {
        qCWarning(lcRecitation) << "cannot save" << filePath << file.errorString();
        return saveFailedText();
    }
    return {};
}

void RecitationFetcher::finish(const QString &filePath, const QString &error)
{
    // The entry is taken out before any callback runs, so a callback that fetches the same path
    // again starts a new request instead of joining a finished one.
    const QList<Caller> callers = m_fetches.take(filePath);
    for (const Caller &caller : callers) {
        if (caller.context)
            caller.done(error);
    }
    Q_EMIT fetchFinished(filePath, error);
}
