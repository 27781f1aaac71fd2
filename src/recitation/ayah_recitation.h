#pragma once

#include "platform/documents_folder.h"
#include "recitation/audio_player.h"
#include "recitation/recitation_fetcher.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// The recitation of one surah, ayah by ayah, for one reader page: the current ayah, whether it
// plays, is being fetched or repeats, and whether the audio controls show. A stored ayah plays
// from its file; a missing one is fetched, stored and played; when an ayah ends the next one
// follows, and while one plays the next one is fetched ahead.
//
// It takes what it uses: the fetcher (shared by the pages, so a fetch outlives the page that
// asked for it and still stores its file), a factory for its own player, and the folder of the
// stored files. Failures for the reader come out as notice(); the page shows them. The reader's
// QML binds to it directly, one change signal per property.
class AyahRecitation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a reader page from the app's services")
    Q_PROPERTY(int currentAyah READ currentAyah NOTIFY currentAyahChanged)  // 0: none
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged)
    Q_PROPERTY(bool repeatAyah READ repeatAyah NOTIFY repeatAyahChanged)
    Q_PROPERTY(bool showAudioControls READ showAudioControls NOTIFY showAudioControlsChanged)
    // What QML reads of the playback.
    Q_PROPERTY(Playback playback READ playback NOTIFY playbackChanged)
    // The audio bar's label: the current ayah, the first before any.
    Q_PROPERTY(QString audioAyahText READ audioAyahText NOTIFY currentAyahChanged)

public:
    // What the audio bar shows of the current ayah: its file being fetched, its sound, or neither.
    enum class Playback { Stopped, Fetching, Playing };
    Q_ENUM(Playback)

    AyahRecitation(RecitationFetcher *fetcher, const AudioPlayer::Factory &makePlayer, DocumentsFolder documents,
        QObject *parent = nullptr);
    ~AyahRecitation() override;

    // The surah recited, and how many ayahs recitation goes through before it ends.
    void setSurah(int surah, int ayahCount);

    int currentAyah() const { return _currentAyah; }  // 0: none
    bool isPlaying() const { return _isPlaying; }
    bool isDownloading() const { return _isDownloading; }
    bool repeatAyah() const { return _repeatAyah; }
    bool showAudioControls() const { return _showAudioControls; }
    Playback playback() const;
    QString audioAyahText() const;
    AudioPlayer *audioPlayer() const { return _audioPlayer; }

    // The page's controls.
    Q_INVOKABLE void tapAyah(int ayah);
    Q_INVOKABLE void ayahPlayPressed(int ayah);
    Q_INVOKABLE void startAudioPressed();
    Q_INVOKABLE void closeAudio();
    Q_INVOKABLE void toggleRepeat();
    // The audio bar's previous and next: within the ayahs the page shows.
    Q_INVOKABLE void skipBack();
    Q_INVOKABLE void skipForward();

    Q_INVOKABLE void playAyah(int ayah);
    Q_INVOKABLE void togglePlayPause();
    // What follows an ayah that has ended: the same on repeat, the next, or the end of recitation.
    Q_INVOKABLE void playNextAyah();

Q_SIGNALS:
    void currentAyahChanged();
    void isPlayingChanged();
    void isDownloadingChanged();
    void repeatAyahChanged();
    void showAudioControlsChanged();
    void playbackChanged();
    // A play request for the ayah went past the guard: the page brings the ayah into sight.
    void ayahRequested(int ayah);
    // A failure to show the reader, as its whole text.
    void notice(const QString &text);

private:
    // The path of the ayah's stored file; empty when there is no documents folder, and then
    // `problem` says why.
    QString cachedFilePath(int ayah, QString *problem = nullptr) const;
    // Plays the stored file; `fetched`: it was fetched for this request, which ends with the play.
    void playFile(int ayah, const QString &path, bool fetched);
    void fetchAndPlay(int ayah, const QString &path);
    void fetchFailed(int ayah, const QString &error);
    void playerFailed(const QString &error);
    void prefetchNext();
    // The playback reset: nothing current, nothing plays, the controls close.
    void reset();
    // Each announces its property, and the playback with it, only when the value changes.
    void setCurrentAyah(int ayah);
    void setPlaying(bool on);
    void setDownloading(bool on);
    void setShowAudioControls(bool on);

    QPointer<RecitationFetcher> _fetcher;
    DocumentsFolder _documents;
    AudioPlayer *_audioPlayer = nullptr;
    int _surah = 0;
    int _ayahCount = 0;
    int _currentAyah = 0;
    bool _isPlaying = false;
    bool _isDownloading = false;
    bool _repeatAyah = false;
    bool _showAudioControls = false;
    int _prefetching = 0;  // the ayah fetched in the background now, 0: none
    int _lastPrefetched = 0;  // the ayah fetched in the background last: not tried twice
    int _closes = 0;  // how often the audio controls were closed: a fetch from before plays nothing
};
