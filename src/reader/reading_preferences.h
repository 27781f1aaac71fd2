#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

// The reading preferences every page of the reader shows, with their ranges and the font
// choices. The pager owns one; pages and the settings sheet are handed it and bind to each
// preference: every one is a property that QML reads and writes, whose setter keeps it in its
// range and which announces only its own changes. Nothing is stored: each opening of the reader
// starts from the defaults.
//
// A preference is its property here, its row in SettingsSheet.qml and its use (AyahItem.qml).
class ReadingPreferences : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the pager")
    Q_PROPERTY(bool showTajweed READ showTajweed WRITE setShowTajweed NOTIFY showTajweedChanged)
    Q_PROPERTY(bool showArabic READ showArabic WRITE setShowArabic NOTIFY showArabicChanged)
    Q_PROPERTY(bool showTranslation READ showTranslation WRITE setShowTranslation NOTIFY showTranslationChanged)
    Q_PROPERTY(qreal arabicFontSize READ arabicFontSize WRITE setArabicFontSize NOTIFY arabicFontSizeChanged)
    Q_PROPERTY(qreal translationFontSize READ translationFontSize WRITE setTranslationFontSize NOTIFY
            translationFontSizeChanged)
    // One of fontValues; any other family is refused.
    Q_PROPERTY(QString arabicFont READ arabicFont WRITE setArabicFont NOTIFY arabicFontChanged)

    Q_PROPERTY(qreal arabicSizeMin READ arabicSizeMin CONSTANT)
    Q_PROPERTY(qreal arabicSizeMax READ arabicSizeMax CONSTANT)
    Q_PROPERTY(qreal translationSizeMin READ translationSizeMin CONSTANT)
    Q_PROPERTY(qreal translationSizeMax READ translationSizeMax CONSTANT)
    // Line heights, in font sizes; a preference of line spacing would scale them.
    Q_PROPERTY(qreal arabicLineHeight READ arabicLineHeight CONSTANT)
    Q_PROPERTY(qreal translationLineHeight READ translationLineHeight CONSTANT)
    // The drop-down's labels and the values they stand for, in the order offered.
    Q_PROPERTY(QStringList fontLabels READ fontLabels CONSTANT)
    Q_PROPERTY(QStringList fontValues READ fontValues CONSTANT)

public:
    static constexpr qreal arabicSizeMin() { return 20; }
    static constexpr qreal arabicSizeMax() { return 48; }
    static constexpr qreal translationSizeMin() { return 12; }
    static constexpr qreal translationSizeMax() { return 28; }
    static constexpr qreal arabicLineHeight() { return 1.8; }
    static constexpr qreal translationLineHeight() { return 1.55; }

    explicit ReadingPreferences(QObject *parent = nullptr) : QObject(parent) { }

    bool showTajweed() const { return _showTajweed; }
    void setShowTajweed(bool on) { assign(_showTajweed, on, &ReadingPreferences::showTajweedChanged); }
    bool showArabic() const { return _showArabic; }
    void setShowArabic(bool on) { assign(_showArabic, on, &ReadingPreferences::showArabicChanged); }
    bool showTranslation() const { return _showTranslation; }
    void setShowTranslation(bool on) { assign(_showTranslation, on, &ReadingPreferences::showTranslationChanged); }
    qreal arabicFontSize() const { return _arabicFontSize; }
    void setArabicFontSize(qreal size)
    {
        assignSize(_arabicFontSize, size, arabicSizeMin(), arabicSizeMax(), &ReadingPreferences::arabicFontSizeChanged);
    }
    qreal translationFontSize() const { return _translationFontSize; }
    void setTranslationFontSize(qreal size)
    {
        assignSize(_translationFontSize, size, translationSizeMin(), translationSizeMax(),
            &ReadingPreferences::translationFontSizeChanged);
    }
    QString arabicFont() const { return _arabicFont; }
    void setArabicFont(const QString &family)
    {
        if (fontIndexOf(family) >= 0)
            assign(_arabicFont, family, &ReadingPreferences::arabicFontChanged);
    }

    static QStringList fontLabels();
    static QStringList fontValues();
    // The drop-down's index for a family value, -1 when it offers none.
    Q_INVOKABLE static int fontIndexOf(const QString &value);

Q_SIGNALS:
    void showTajweedChanged();
    void showArabicChanged();
    void showTranslationChanged();
    void arabicFontSizeChanged();
    void translationFontSizeChanged();
    void arabicFontChanged();

private:
    template<typename T> void assign(T &field, const T &value, void (ReadingPreferences::*changed)())
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT(this->*changed)();
    }
    // A size out of range takes the nearest end; one that is no number changes nothing.
    void assignSize(qreal &field, qreal size, qreal min, qreal max, void (ReadingPreferences::*changed)())
    {
        if (!std::isnan(size))
            assign(field, std::clamp(size, min, max), changed);
    }

    bool _showTajweed = false;
    bool _showArabic = true;
    bool _showTranslation = true;
    qreal _arabicFontSize = 33.0;
    qreal _translationFontSize = 18.0;
    QString _arabicFont = QStringLiteral("Hafs");
};
