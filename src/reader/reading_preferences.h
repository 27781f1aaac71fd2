#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

// The six reading preferences every page of the reader shows, with their ranges and the font
// choices. The pager owns one; pages and the settings sheet are handed it, and set() is the one
// way they change. Nothing is stored: each opening of the reader starts from the defaults.
class ReadingPreferences : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the pager")
    Q_PROPERTY(bool showTajweed READ showTajweed NOTIFY changed)
    Q_PROPERTY(bool showArabic READ showArabic NOTIFY changed)
    Q_PROPERTY(bool showTranslation READ showTranslation NOTIFY changed)
    Q_PROPERTY(qreal arabicFontSize READ arabicFontSize NOTIFY changed)
    Q_PROPERTY(qreal translationFontSize READ translationFontSize NOTIFY changed)
    Q_PROPERTY(QString arabicFont READ arabicFont NOTIFY changed)

    Q_PROPERTY(qreal arabicSizeMin READ arabicSizeMin CONSTANT)
    Q_PROPERTY(qreal arabicSizeMax READ arabicSizeMax CONSTANT)
    Q_PROPERTY(qreal translationSizeMin READ translationSizeMin CONSTANT)
    Q_PROPERTY(qreal translationSizeMax READ translationSizeMax CONSTANT)
    // The drop-down's labels and the values they stand for, in the order offered.
    Q_PROPERTY(QStringList fontLabels READ fontLabels CONSTANT)
    Q_PROPERTY(QStringList fontValues READ fontValues CONSTANT)

public:
    struct Values {
        bool showTajweed = false;
        bool showArabic = true;
        bool showTranslation = true;
        qreal arabicFontSize = 33.0;
        qreal translationFontSize = 18.0;
        QString arabicFont = QStringLiteral("Hafs");
        bool operator==(const Values &) const = default;
    };

    static constexpr qreal arabicSizeMin() { return 20; }
    static constexpr qreal arabicSizeMax() { return 48; }
    static constexpr qreal translationSizeMin() { return 12; }
    static constexpr qreal translationSizeMax() { return 28; }

    explicit ReadingPreferences(QObject *parent = nullptr);

    const Values &values() const { return _values; }
    // All six at once, one announcement (made even when nothing differs, as a rebuild).
    void set(const Values &values);

    bool showTajweed() const { return _values.showTajweed; }
    bool showArabic() const { return _values.showArabic; }
    bool showTranslation() const { return _values.showTranslation; }
    qreal arabicFontSize() const { return _values.arabicFontSize; }
    qreal translationFontSize() const { return _values.translationFontSize; }
    QString arabicFont() const { return _values.arabicFont; }

    static QStringList fontLabels();
    static QStringList fontValues();
    // The drop-down's index for a family value, -1 when it offers none.
    Q_INVOKABLE static int fontIndexOf(const QString &value);

Q_SIGNALS:
    void changed();

private:
    Values _values;
};
