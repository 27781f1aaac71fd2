#pragma once

#include "recitation/ayah_recitation.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// The dialog "Заучивание": six fields, each a whole number a spin box steps through, kept
// within what it allows: the passage's first and last ayah (within the surah, the last not
// before the first), how many times each ayah and the passage play (1 to 100, then ∞), the pause
// after each ayah (none, 1 to 10 s, then as long as the ayah) and between passes (0 to 10 s).
// Typed text becomes the nearest allowed value. Start memorises the passage on the recitation.
class MemorisingForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AyahRecitation *recitation READ recitation WRITE setRecitation NOTIFY recitationChanged)
    Q_PROPERTY(int lastAyah READ lastAyah NOTIFY recitationChanged)
    Q_PROPERTY(int fromAyah READ fromAyah WRITE setFromAyah NOTIFY fieldsChanged)
    Q_PROPERTY(int toAyah READ toAyah WRITE setToAyah NOTIFY fieldsChanged)
    Q_PROPERTY(int ayahTimes READ ayahTimes WRITE setAyahTimes NOTIFY fieldsChanged)
    Q_PROPERTY(int passTimes READ passTimes WRITE setPassTimes NOTIFY fieldsChanged)
    Q_PROPERTY(int ayahPause READ ayahPause WRITE setAyahPause NOTIFY fieldsChanged)
    Q_PROPERTY(int passPause READ passPause WRITE setPassPause NOTIFY fieldsChanged)
    // The top of the count fields (∞) and of the pause after an ayah (as long as the ayah).
    Q_PROPERTY(int endlessTimes READ endlessTimes CONSTANT)
    Q_PROPERTY(int pauseAsLongAsAyah READ pauseAsLongAsAyah CONSTANT)
    Q_PROPERTY(int maxPause READ maxPause CONSTANT)

public:
    enum class Field { FromAyah, ToAyah, AyahTimes, PassTimes, AyahPause, PassPause };
    Q_ENUM(Field)

    explicit MemorisingForm(QObject *parent = nullptr);

    AyahRecitation *recitation() const { return _recitation; }
    void setRecitation(AyahRecitation *recitation);
    int lastAyah() const;

    int fromAyah() const { return _from; }
    int toAyah() const { return _to; }
    int ayahTimes() const { return _ayahTimes; }
    int passTimes() const { return _passTimes; }
    int ayahPause() const { return _ayahPause; }
    int passPause() const { return _passPause; }
    // Each keeps the value within its field's range; a first ayah past the last moves the last.
    void setFromAyah(int ayah);
    void setToAyah(int ayah);
    void setAyahTimes(int times);
    void setPassTimes(int times);
    void setAyahPause(int seconds);
    void setPassPause(int seconds);
    static constexpr int endlessTimes() { return MemorisationPlan::maxTimes + 1; }
    static constexpr int maxPause() { return MemorisationPlan::maxPauseSeconds; }
    static constexpr int pauseAsLongAsAyah() { return MemorisationPlan::maxPauseSeconds + 1; }

    // The dialog opened on an ayah: the passage is that ayah alone; the counts and pauses stay
    // as last set on this page.
    Q_INVOKABLE void openAt(int ayah);
    // A field's value as its spin box shows it: "∞", "нет", "3 с", "как длина аята".
    Q_INVOKABLE QString text(MemorisingForm::Field field, int value) const;
    // Typed text as the field's nearest allowed value: digits (and what follows them) are read
    // as a number, the field's own words as theirs; anything else leaves `current`.
    Q_INVOKABLE int valueOf(MemorisingForm::Field field, const QString &text, int current) const;
    // The lowest and highest values of the field.
    Q_INVOKABLE int minimum(MemorisingForm::Field field) const;
    Q_INVOKABLE int maximum(MemorisingForm::Field field) const;

    // The plan the fields make.
    MemorisationPlan plan() const;
    Q_INVOKABLE void start();

Q_SIGNALS:
    void recitationChanged();
    void fieldsChanged();

private:
    int clampTo(Field field, int value) const;

    QPointer<AyahRecitation> _recitation;
    int _from = 1;
    int _to = 1;
    int _ayahTimes = 3;
    int _passTimes = 1;
    int _ayahPause = 0;
    int _passPause = 0;
};
