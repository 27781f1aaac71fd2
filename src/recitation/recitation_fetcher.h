#pragma once

#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;

// Fetches one ayah's recitation file from the recitation server and stores it. The app's reader
// pages share one instance, so a fetch outlives the page that asked for it and still stores
// its file. A file is stored only when the whole body arrived and is MPEG audio to its last byte,
// through a temporary file in the same folder that replaces the target (if any) in one step.
// A reply larger than any ayah is refused as soon as that shows, and every fetch has a deadline.
class RecitationFetcher : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultTransferTimeoutMs = 30000;
    static constexpr int defaultDeadlineMs = 60000;
    // The longest ayah at 128 kbit/s is under 3 MB.
    static constexpr qint64 maximumReplySize = 16 * 1024 * 1024;
    static inline const QString environmentKey = QStringLiteral("LUMORA_RECITATION_URL");
    static inline const QString settingsKey = QStringLiteral("recitation/baseUrl");

    // Empty error: the file is stored. Otherwise a short text for the reader.
    using Done = std::function<void(const QString &error)>;

    explicit RecitationFetcher(QObject *parent = nullptr);
    ~RecitationFetcher() override;

    // The base address as the user set it: the environment first, then the settings file.
    static QString configuredBaseAddress();
    // Where the base address is kept on this system (for the error text and the README).
    static QString settingsFilePath();

    // A transfer that makes no progress for this long is abandoned.
    void setTransferTimeout(int ms) { _transferTimeoutMs = ms; }
    int transferTimeout() const { return _transferTimeoutMs; }
    // A fetch still running this long after it was sent is abandoned, however steadily bytes
    // arrive (a server may send one every few seconds).
    void setDeadline(int ms) { _deadlineMs = ms; }
    int deadline() const { return _deadlineMs; }

    // Fetches remoteName (relative to the base address) into filePath. `done` runs later, on
    // this thread, only while `context` exists. A fetch of a file already being fetched joins it.
    void fetch(const QString &remoteName, const QString &filePath, QObject *context, Done done);
    int activeFetches() const { return int(_fetches.size()); }

    // Texts of the failures a reader can see.
    static QString addressNotSetText();
    static QString addressInvalidText();
    static QString statusText(int status);
    static QString notAudioText();
    static QString saveFailedText();
    static QString droppedText();
    static QString noConnectionText();
    static QString hostNotFoundText();
    static QString timeoutText();

    // What a reply's body is. Audio: after an ID3v2 tag, if any (skipped by its declared size),
    // MPEG frames whose headers are valid, each where the previous frame's length says, up to
    // the end of the body or to an APE or ID3v1 tag that ends it. CutShort: such frames, the
    // last of which runs past the end. NotAudio: anything else.
    enum class Body { Audio, CutShort, NotAudio };
    static Body examineBody(const QByteArray &bytes);

Q_SIGNALS:
    // Each fetch's end, after its callers were told.
    void fetchFinished(const QString &filePath, const QString &error);

private:
    struct Caller {
        QPointer<QObject> context;
        Done done;
    };
    QString resolve(const QString &remoteName, QUrl *url) const;
    // `refusal`: why the fetcher itself ended the reply early, if it did.
    void onFinished(QNetworkReply *reply, const QString &filePath, const QString &refusal);
    QString storeReply(QNetworkReply *reply, const QString &filePath) const;
    void finish(const QString &filePath, const QString &error);

    QNetworkAccessManager _network;
    QHash<QString, QList<Caller>> _fetches;  // by target file
    int _transferTimeoutMs = defaultTransferTimeoutMs;
    int _deadlineMs = defaultDeadlineMs;
};
