/*
 * Keeps the dialog's six fields as one MemorisationPlan. Changes go through setValue() or
 * openAt(), which clamp the input and signal only when the plan really differs. The bounds come
 * from minimum(), maximum() and step(), which clamping and the reading of typed text share.
 * valueOf() only translates text and leaves the plan alone, and start() passes the plan to the
 * recitation.
 */
#include "reader/memorising_form.h"

#include <QRegularExpression>

#include <algorithm>

MemorisingForm::MemorisingForm(QObject *parent) : QObject(parent)
{
}

void MemorisingForm::setRecitation(AyahRecitation *recitation)
{
    if (recitation == _recitation)
        return;
    _recitation = recitation;
    Q_EMIT recitationChanged();
    // The old passage may lie outside the new surah, so it shrinks to its first ayah, clamped: 5
    // to 9 becomes 3 to 3 when the surah has 3 ayahs.
    openAt(_plan.from);
}

int MemorisingForm::lastAyah() const
{
    // At least 1 even without a recitation, so that the ayah range 1 to lastAyah() is not empty.
    return _recitation ? std::max(1, _recitation->ayahCount()) : 1;
}

QString MemorisingForm::widestText() const
{
    return text(Field::AyahPause, MemorisationPlan::asLongAsAyah);
}

int MemorisingForm::minimum(Field field) const
{
    switch (field) {
    case Field::FromAyah:
        return 1;
    case Field::ToAyah:
        // This bound moves with the first ayah, so the last cannot be set before it.
        return _plan.from;
    case Field::AyahTimes:
    case Field::PassTimes:
        return 1;
    case Field::AyahPause:
    case Field::PassPause:
        return 0;
    }
    return 0;
}

int MemorisingForm::maximum(Field field) const
{
    switch (field) {
    case Field::FromAyah:
    case Field::ToAyah:
        return lastAyah();
    case Field::AyahTimes:
    case Field::PassTimes:
        return MemorisationPlan::endless;
    case Field::AyahPause:
        return MemorisationPlan::asLongAsAyah;
    case Field::PassPause:
        return MemorisationPlan::maxPauseMs;
    }
    return 0;
}

int MemorisingForm::step(Field field) const
{
    return field == Field::AyahPause || field == Field::PassPause ? MemorisationPlan::pauseStepMs : 1;
}

bool MemorisingForm::matters(Field field) const
{
    switch (field) {
    case Field::ToAyah:
    case Field::PassTimes:
    case Field::PassPause:
        // Only reports: setValue() still accepts these fields, and start() still passes them on.
        return _plan.ayahTimes != MemorisationPlan::endless;
    case Field::FromAyah:
    case Field::AyahTimes:
    case Field::AyahPause:
        break;
    }
    return true;
}

int MemorisingForm::clampTo(Field field, int value) const
{
    const int low = minimum(field);
    // std::clamp needs low to be no greater than high; for ToAyah that rests on the first ayah
    // lying within the surah.
    const int clamped = std::clamp(value, low, maximum(field));
    // Steps are counted from the minimum. A pause of 2700 ms is 700 past a step, so it becomes
    // 2000.
    return clamped - (clamped - low) % step(field);
}

int MemorisingForm::value(Field field) const
{
    switch (field) {
    case Field::FromAyah:
        return _plan.from;
    case Field::ToAyah:
        return _plan.to;
    case Field::AyahTimes:
        return _plan.ayahTimes;
    case Field::PassTimes:
        return _plan.passTimes;
    case Field::AyahPause:
        return _plan.ayahPauseMs;
    case Field::PassPause:
        return _plan.passPauseMs;
    }
    return 0;
}

void MemorisingForm::setValue(Field field, int value)
{
    const MemorisationPlan before = _plan;
    const int v = clampTo(field, value);
    switch (field) {
    case Field::FromAyah:
        _plan.from = v;
        // Moving the first ayah to 6 in a passage 2 to 4 gives 6 to 6; moving it back to 3 then
        // leaves the last at 6.
        _plan.to = std::max(_plan.to, v);
        break;
    case Field::ToAyah:
        _plan.to = v;
        break;
    case Field::AyahTimes:
        _plan.ayahTimes = v;
        break;
    case Field::PassTimes:
        _plan.passTimes = v;
        break;
    case Field::AyahPause:
        _plan.ayahPauseMs = v;
        break;
    case Field::PassPause:
        _plan.passPauseMs = v;
        break;
    }
    // A value clamped back to the present one sends no signal: asking for last ayah 2 while the
    // passage is 4 to 4 changes nothing.
    if (_plan != before)
        Q_EMIT fieldsChanged();
}

void MemorisingForm::openAt(int ayah)
{
    const int at = clampTo(Field::FromAyah, ayah);
    if (at == _plan.from && at == _plan.to)
        return;
    // Both ends are set before the one signal, so listeners do not see a half-changed passage.
    _plan.from = _plan.to = at;
    Q_EMIT fieldsChanged();
}

QString MemorisingForm::text(Field field, int value) const
{
    switch (field) {
    case Field::AyahTimes:
    case Field::PassTimes:
        return value >= MemorisationPlan::endless ? QStringLiteral("∞") : QString::number(value);
    case Field::AyahPause:
        if (value >= MemorisationPlan::asLongAsAyah)
            return QStringLiteral("как длина аята");
        if (value <= 0)
            return QStringLiteral("нет");
        [[fallthrough]];
    // A pause of 0 between passes reads "0 с"; "нет" belongs to the pause after an ayah.
    case Field::PassPause:
        return QStringLiteral("%1 с").arg(value / MemorisationPlan::pauseStepMs);
    case Field::FromAyah:
    case Field::ToAyah:
        break;
    }
    return QString::number(value);
}

int MemorisingForm::valueOf(Field field, const QString &typed, int current) const
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return clampTo(field, current);
    // Compares the text with what text() gives for each allowed value, so new wording there is
    // understood here too. Text starting with a digit, such as "3 с", is left to the number
    // reading below.
    for (int v = minimum(field); v <= maximum(field); v += step(field)) {
        // A field's own words ("∞", "нет", "как длина аята"), as it shows them.
        if (text == MemorisingForm::text(field, v) && !text.front().isDigit())
            return v;
    }
    // Only digits at the very start count: "3 с" gives 3, while "-4" has no match and keeps the
    // current value.
    static const QRegularExpression leadingDigits(QStringLiteral("^\\d+"));
    const QRegularExpressionMatch digits = leadingDigits.match(text);
    if (!digits.hasMatch())
        return clampTo(field, current);
    // A number too long for an int is above every range.
    bool ok = false;
    const qlonglong number = digits.captured().toLongLong(&ok);
    const int typedNumber = ok && number < 1000000 ? int(number) : 1000000;
    switch (field) {
    case Field::AyahTimes:
    // Stops at maxTimes and not at maximum(), which is the endless value, so typing 500 gives 100.
    case Field::PassTimes:
        // A typed count is 1 to 100: ∞ is chosen, never reached by a large number.
        return std::clamp(typedNumber, 1, MemorisationPlan::maxTimes);
    case Field::AyahPause:
    // Clamped in seconds first and then turned into milliseconds: "3" gives 3000 and "45" gives
    // 10000.
    case Field::PassPause:
        // Seconds; "как длина аята" is chosen too, never reached by a long pause.
        return std::clamp(typedNumber, 0, MemorisationPlan::maxPauseMs / MemorisationPlan::pauseStepMs)
            * MemorisationPlan::pauseStepMs;
    case Field::FromAyah:
    case Field::ToAyah:
        break;
    }
    // Ayah numbers take the field's own bounds: "2" typed as the last ayah of a passage starting
    // at 5 gives 5.
    return clampTo(field, typedNumber);
}

void MemorisingForm::start()
{
    // The QPointer turns null when the recitation is destroyed, and then nothing starts.
    if (_recitation)
        _recitation->memorise(_plan);
}
