#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>

class SurahPageState;

// The reading settings sheet's rules. It keeps no copy of the preferences: every change is
// built from the view's current configuration, the changed value in its place, and handed to
// the pager's onSettingsChanged; the sheet then redraws from the view again.
class SettingsSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The SurahContentView whose configuration the sheet shows and whose pager it changes.
    Q_PROPERTY(QObject *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QStringList fontLabels READ fontLabels CONSTANT)
    Q_PROPERTY(QStringList fontValues READ fontValues CONSTANT)

public:
    static constexpr qreal arabicSizeMin = 20, arabicSizeMax = 48;
    static constexpr qreal translationSizeMin = 12, translationSizeMax = 28;

    explicit SettingsSheetState(QObject *parent = nullptr);

    QObject *view() const { return m_view; }
    void setView(QObject *view);
    static QStringList fontLabels();
    static QStringList fontValues();

    Q_INVOKABLE void setShowArabic(bool on);
    Q_INVOKABLE void setShowTranslation(bool on);
    Q_INVOKABLE void setShowTajweed(bool on);
    Q_INVOKABLE void setArabicFontSize(qreal size);
    Q_INVOKABLE void setTranslationFontSize(qreal size);
    // A choice of the drop-down by its index; an index without a value changes nothing.
    Q_INVOKABLE void chooseArabicFont(int index);
    // The drop-down's index for a family value, -1 when it offers none.
    Q_INVOKABLE static int fontIndexOf(const QString &value);
    // A size as the sheet labels it: the nearest whole number, halves away from zero.
    Q_INVOKABLE static QString sizeLabel(qreal size);

Q_SIGNALS:
    void viewChanged();

private:
    struct Preferences {
        bool showTajweed = false;
        bool showArabic = true;
        bool showTranslation = true;
        qreal arabicFontSize = 33;
        qreal translationFontSize = 18;
        QString arabicFont;
    };
    bool current(Preferences &out) const;
    void send(const Preferences &p) const;
    template<typename Change> void change(Change &&apply);

    QPointer<QObject> m_view;
};
