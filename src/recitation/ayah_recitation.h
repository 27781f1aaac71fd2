#pragma once

#include "platform/documents_folder.h"
#include "recitation/audio_player.h"
#include "recitation/recitation_fetcher.h"

#include <QObject>
#include <QPointer>

// The recitation of one surah, ayah by ayah, for one reader page: the current ayah, whether it
// plays, is being fetched or repeats, and whether the audio controls show. A stored ayah plays
// from its file; a missing one is fetched, stored and played; when an ayah ends the next one
// follows, and while one plays the next one is fetched ahead.
//
// It takes what it uses: the fetcher (shared by the pages, so a fetch outlives the page that
// asked for it and still stores its file), a factory for its own player, and the folder of the
// stored files. Failures for the reader come out as notice(); the page shows them.
class AyahRecitation : public QObject {
    Q_OBJECT

public:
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
    AudioPlayer *audioPlayer() const { return _audioPlayer; }

    // The page's controls.
    void tapAyah(int ayah);
    void ayahPlayPressed(int ayah);
    void startAudioPressed();
    void closeAudio();
    void toggleRepeat();

    void playAyah(int ayah);
    void togglePlayPause();
    // What follows an ayah that has ended: the same on repeat, the next, or the end of recitation.
    void playNextAyah();

Q_SIGNALS:
    void changed();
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
