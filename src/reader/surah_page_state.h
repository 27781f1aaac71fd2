#pragma once

#include "reader/reading_preferences.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The reader's pager: which surah it was opened on, and the reading preferences that every page
// reads. Nothing here is stored: each opening of the reader starts from the defaults.
class SurahPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int surahNumber READ surahNumber WRITE setSurahNumber NOTIFY openedChanged)
    // 0: none.
    Q_PROPERTY(int initialAyah READ initialAyah WRITE setInitialAyah NOTIFY openedChanged)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(ReadingPreferences *preferences READ preferences CONSTANT)

public:
    explicit SurahPageState(QObject *parent = nullptr) : QObject(parent) { }

    int surahNumber() const { return _surahNumber; }
    void setSurahNumber(int surah);
    int initialAyah() const { return _initialAyah; }
    void setInitialAyah(int ayah);
    static int pageCount();
    ReadingPreferences *preferences() { return &_preferences; }
    const ReadingPreferences *preferences() const { return &_preferences; }

    // The page index the pager opens on (page 0 is surah 1).
    Q_INVOKABLE int initialPage() const { return _surahNumber - 1; }
    // What page index i shows.
    Q_INVOKABLE QString surahNameAt(int index) const;
    Q_INVOKABLE int initialAyahFor(int index) const;

    // All six preferences at once, in this order: each is set by its name, and announces itself
    // if it changed. The sheet itself sets them one by one.
    Q_INVOKABLE void onSettingsChanged(bool showTajweed, bool showArabic, bool showTranslation, qreal arabicFontSize,
        qreal translationFontSize, const QString &arabicFont);

Q_SIGNALS:
    void openedChanged();

private:
    int _surahNumber = 1;
    int _initialAyah = 0;
    ReadingPreferences _preferences;
};
