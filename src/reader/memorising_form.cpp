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
    openAt(_from);
}

int MemorisingForm::lastAyah() const
{
    return _recitation ? std::max(1, _recitation->ayahCount()) : 1;
}

int MemorisingForm::minimum(Field field) const
{
    switch (field) {
    case Field::FromAyah:
        return 1;
    case Field::ToAyah:
        return _from;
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
        return endlessTimes();
    case Field::AyahPause:
        return pauseAsLongAsAyah();
    case Field::PassPause:
        return maxPause();
    }
    return 0;
}

int MemorisingForm::clampTo(Field field, int value) const
{
    return std::clamp(value, minimum(field), maximum(field));
}

void MemorisingForm::setFromAyah(int ayah)
{
    const int from = clampTo(Field::FromAyah, ayah);
    const int to = std::max(_to, from);
    if (from == _from && to == _to)
        return;
    _from = from;
    _to = to;
    Q_EMIT fieldsChanged();
}

void MemorisingForm::setToAyah(int ayah)
{
    const int to = clampTo(Field::ToAyah, ayah);
    if (to == _to)
        return;
    _to = to;
    Q_EMIT fieldsChanged();
}

void MemorisingForm::setAyahTimes(int times)
{
    if (const int v = clampTo(Field::AyahTimes, times); v != _ayahTimes) {
        _ayahTimes = v;
        Q_EMIT fieldsChanged();
    }
}

void MemorisingForm::setPassTimes(int times)
{
    if (const int v = clampTo(Field::PassTimes, times); v != _passTimes) {
        _passTimes = v;
        Q_EMIT fieldsChanged();
    }
}

void MemorisingForm::setAyahPause(int seconds)
{
    if (const int v = clampTo(Field::AyahPause, seconds); v != _ayahPause) {
        _ayahPause = v;
        Q_EMIT fieldsChanged();
    }
}

void MemorisingForm::setPassPause(int seconds)
{
    if (const int v = clampTo(Field::PassPause, seconds); v != _passPause) {
        _passPause = v;
        Q_EMIT fieldsChanged();
    }
}

void MemorisingForm::openAt(int ayah)
{
    const int at = clampTo(Field::FromAyah, ayah);
    if (at == _from && at == _to)
        return;
    _from = _to = at;
    Q_EMIT fieldsChanged();
}

QString MemorisingForm::text(Field field, int value) const
{
    switch (field) {
    case Field::AyahTimes:
    case Field::PassTimes:
        return value >= endlessTimes() ? QStringLiteral("∞") : QString::number(value);
    case Field::AyahPause:
        if (value >= pauseAsLongAsAyah())
            return QStringLiteral("как длина аята");
        return value <= 0 ? QStringLiteral("нет") : QStringLiteral("%1 с").arg(value);
    case Field::PassPause:
        return QStringLiteral("%1 с").arg(value);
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
    for (int v = minimum(field); v <= maximum(field); ++v) {
        // A field's own words ("∞", "нет", "как длина аята"), as it shows them.
        if (text == MemorisingForm::text(field, v) && !text.front().isDigit())
            return v;
    }
    static const QRegularExpression leadingDigits(QStringLiteral("^\\d+"));
    const QRegularExpressionMatch digits = leadingDigits.match(text);
    if (!digits.hasMatch())
        return clampTo(field, current);
    // A number too long for an int is above every range.
    bool ok = false;
    const qlonglong number = digits.captured().toLongLong(&ok);
    const int value = ok && number < 1000000 ? int(number) : 1000000;
    switch (field) {
    case Field::AyahTimes:
    case Field::PassTimes:
        // A typed count is 1 to 100: ∞ is chosen, never reached by a large number.
        return std::clamp(value, 1, MemorisationPlan::maxTimes);
    case Field::AyahPause:
        return std::clamp(value, 0, maxPause());
    case Field::FromAyah:
    case Field::ToAyah:
    case Field::PassPause:
        break;
    }
    return clampTo(field, value);
}

MemorisationPlan MemorisingForm::plan() const
{
    const auto times = [](int v) { return v >= endlessTimes() ? MemorisationPlan::endless : v; };
    MemorisationPlan plan;
    plan.from = _from;
    plan.to = _to;
    plan.ayahTimes = times(_ayahTimes);
    plan.passTimes = times(_passTimes);
    plan.ayahPauseMs = _ayahPause >= pauseAsLongAsAyah() ? MemorisationPlan::asLongAsAyah : _ayahPause * 1000;
    plan.passPauseMs = _passPause * 1000;
    return plan;
}

void MemorisingForm::start()
{
    if (_recitation)
        _recitation->memorise(plan());
}
