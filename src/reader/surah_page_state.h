#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// The reader's pager: which surah it was opened on, and the six reading preferences that every
// page reads. Nothing here is stored: each opening of the reader starts from the defaults.
class SurahPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int surahNumber READ surahNumber WRITE setSurahNumber NOTIFY openedChanged)
    // 0: none.
    Q_PROPERTY(int initialAyah READ initialAyah WRITE setInitialAyah NOTIFY openedChanged)
    Q_PROPERTY(bool showTajweed READ showTajweed NOTIFY settingsChanged)
    Q_PROPERTY(bool showArabic READ showArabic NOTIFY settingsChanged)
    Q_PROPERTY(bool showTranslation READ showTranslation NOTIFY settingsChanged)
    Q_PROPERTY(qreal arabicFontSize READ arabicFontSize NOTIFY settingsChanged)
    Q_PROPERTY(qreal translationFontSize READ translationFontSize NOTIFY settingsChanged)
    Q_PROPERTY(QString arabicFont READ arabicFont NOTIFY settingsChanged)

public:
    static constexpr int pageCount = 114;

    explicit SurahPageState(QObject *parent = nullptr);

    int surahNumber() const { return m_surahNumber; }
    void setSurahNumber(int surah);
    int initialAyah() const { return m_initialAyah; }
    void setInitialAyah(int ayah);

    bool showTajweed() const { return m_showTajweed; }
    bool showArabic() const { return m_showArabic; }
    bool showTranslation() const { return m_showTranslation; }
    qreal arabicFontSize() const { return m_arabicFontSize; }
    qreal translationFontSize() const { return m_translationFontSize; }
    QString arabicFont() const { return m_arabicFont; }

    // The page index the pager opens on (page 0 is surah 1).
    Q_INVOKABLE int initialPage() const { return m_surahNumber - 1; }
    // What page index i shows.
    Q_INVOKABLE QString surahNameAt(int index) const;
    Q_INVOKABLE int initialAyahFor(int index) const;

    // The one way the preferences change; all six, in this order.
    Q_INVOKABLE void onSettingsChanged(bool showTajweed, bool showArabic, bool showTranslation,
                                       qreal arabicFontSize, qreal translationFontSize,
                                       const QString &arabicFont);

Q_SIGNALS:
    void openedChanged();
    void settingsChanged();

private:
    int m_surahNumber = 1;
    int m_initialAyah = 0;
    bool m_showTajweed = false;
    bool m_showArabic = true;
    bool m_showTranslation = true;
    qreal m_arabicFontSize = 33.0;
    qreal m_translationFontSize = 18.0;
    QString m_arabicFont = QStringLiteral("Hafs");
};
