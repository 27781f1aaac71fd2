#pragma once

#include "recitation/ayah_recitation.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// The dialog "Заучивание": six fields, each a whole number a spin box steps through, kept
// within what it allows: the passage's first and last ayah (within the surah, the last not
// before the first), how many times each ayah and the passage play (1 to 100, then ∞), the pause
// after each ayah (none, 1 to 10 s, then as long as the ayah) and between passes (0 to 10 s).
// The fields hold the plan's own values (a pause in ms, a second a step). Typed text becomes the
// nearest allowed value. Start memorises the plan the fields make on the recitation.
//
// The dialog's spin boxes show and write these values only (value(), setValue(), the bounds):
// what starts is what they show.
class MemorisingForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AyahRecitation *recitation READ recitation WRITE setRecitation NOTIFY recitationChanged)
    Q_PROPERTY(int lastAyah READ lastAyah NOTIFY recitationChanged)
    Q_PROPERTY(int fromAyah READ fromAyah WRITE setFromAyah NOTIFY fieldsChanged)
    Q_PROPERTY(int toAyah READ toAyah WRITE setToAyah NOTIFY fieldsChanged)
    Q_PROPERTY(int ayahTimes READ ayahTimes WRITE setAyahTimes NOTIFY fieldsChanged)
    Q_PROPERTY(int passTimes READ passTimes WRITE setPassTimes NOTIFY fieldsChanged)
    Q_PROPERTY(int ayahPauseMs READ ayahPauseMs WRITE setAyahPauseMs NOTIFY fieldsChanged)
    Q_PROPERTY(int passPauseMs READ passPauseMs WRITE setPassPauseMs NOTIFY fieldsChanged)
    // The longest text a field shows: every field is as wide, so that none moves another.
    Q_PROPERTY(QString widestText READ widestText CONSTANT)

public:
    enum class Field { FromAyah, ToAyah, AyahTimes, PassTimes, AyahPause, PassPause };
    Q_ENUM(Field)

    explicit MemorisingForm(QObject *parent = nullptr);

    AyahRecitation *recitation() const { return _recitation; }
    void setRecitation(AyahRecitation *recitation);
    int lastAyah() const;

    int fromAyah() const { return _plan.from; }
    int toAyah() const { return _plan.to; }
    int ayahTimes() const { return _plan.ayahTimes; }
    int passTimes() const { return _plan.passTimes; }
    int ayahPauseMs() const { return _plan.ayahPauseMs; }
    int passPauseMs() const { return _plan.passPauseMs; }
    // Each keeps the value within its field's range; a first ayah past the last moves the last.
    void setFromAyah(int ayah) { setValue(Field::FromAyah, ayah); }
    void setToAyah(int ayah) { setValue(Field::ToAyah, ayah); }
    void setAyahTimes(int times) { setValue(Field::AyahTimes, times); }
    void setPassTimes(int times) { setValue(Field::PassTimes, times); }
    void setAyahPauseMs(int ms) { setValue(Field::AyahPause, ms); }
    void setPassPauseMs(int ms) { setValue(Field::PassPause, ms); }
    QString widestText() const;

    // The dialog opened on an ayah: the passage is that ayah alone; the counts and pauses stay
    // as last set on this page.
    Q_INVOKABLE void openAt(int ayah);
    // A field's value, and its change: kept within the field's range, a value between two
    // steps taken to the step below.
    Q_INVOKABLE int value(MemorisingForm::Field field) const;
    Q_INVOKABLE void setValue(MemorisingForm::Field field, int value);
    // The lowest and highest values of the field, and its step.
    Q_INVOKABLE int minimum(MemorisingForm::Field field) const;
    Q_INVOKABLE int maximum(MemorisingForm::Field field) const;
    Q_INVOKABLE int step(MemorisingForm::Field field) const;
    // Whether the field can change what plays: with each ayah repeated endlessly the run never
    // leaves the first, so the last ayah, the passes and the pause between them cannot.
    Q_INVOKABLE bool matters(MemorisingForm::Field field) const;
    // A field's value as its spin box shows it: "∞", "нет", "3 с", "как длина аята".
    Q_INVOKABLE QString text(MemorisingForm::Field field, int value) const;
    // Typed text as the field's nearest allowed value: digits (and what follows them) are read
    // as a number (of seconds for a pause), the field's own words as theirs; anything else
    // leaves `current`.
    Q_INVOKABLE int valueOf(MemorisingForm::Field field, const QString &text, int current) const;

    // The plan the fields make, as they show it.
    MemorisationPlan plan() const { return _plan; }
    Q_INVOKABLE void start();

Q_SIGNALS:
    void recitationChanged();
    void fieldsChanged();

private:
    int clampTo(Field field, int value) const;

    QPointer<AyahRecitation> _recitation;
    MemorisationPlan _plan {1, 1, 3, 1, 0, 0};
};
