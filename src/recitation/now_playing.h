#pragma once

#include "recitation/ayah_recitation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// The recitation that the desktop's media controls and the keyboard's media keys act on, and
// what they show of it. Of the reader pages' recitations (each added as it is made), that is the
// one whose audio controls were shown last while they still show, else the one made last: the
// page in view. Its controls are the audio bar's: play shows the bar as "Начать Аудио" does,
// stop closes it, previous and next are the bar's. They go by the listener's intent
// (AyahRecitation::listening), not by the sound: pause also holds back an ayah that is about to
// start, and play is not asked again of what is listened to already.
class NowPlaying : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app's services")

public:
    enum class Status { Stopped, Paused, Playing };

    explicit NowPlaying(QObject *parent = nullptr);

    // The page plays at the speed of the others: the speed is one for the run, whichever page
    // or the desktop's controls set it.
    void add(AyahRecitation *recitation);
    // Null while no reader page exists.
    AyahRecitation *recitation() const;

    // Stopped while the audio bar is closed; Playing while the recitation is listened to (from
    // a play request until a pause, through fetches and the gaps between ayahs); Paused otherwise.
    Status status() const;
    // The ayah listened to (0 while the bar is closed), and its names: "Аль-Фатиха, 1:2", "Сура 1".
    int surah() const;
    int ayah() const;
    QString title() const;
    QString album() const;
    qint64 lengthMs() const;  // of the ayah's file; 0: not known
    qint64 positionMs() const;
    bool repeat() const;
    // The speed of every page (AyahRecitation::rate): 1 until one is set.
    double rate() const { return _rate; }
    bool canPlay() const;
    bool canPause() const;
    bool canGoNext() const;
    bool canGoPrevious() const;

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    void setRepeat(bool on);
    void setRate(double rate);

Q_SIGNALS:
    // Anything above may have changed.
    void changed();
    // The sound started from the ayah's beginning: the position is 0 again, even for the same
    // ayah (repeated, or memorised).
    void started();

private:
    // Made last or shown last comes last.
    QList<QPointer<AyahRecitation>> _recitations;
    double _rate = 1.0;
};
