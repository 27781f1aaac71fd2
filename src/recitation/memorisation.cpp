/*
 * Works out which ayah a run plays next and after how long a silence. next() only computes a step
 * from the stored position; the run advances when the caller passes a position to moveTo(). The
 * constructor takes the plan as it is, so one that may be out of range goes through clamped()
 * first.
 */
#include "recitation/memorisation.h"

#include <algorithm>
#include <limits>

namespace {

int clampTimes(int times)
{
    // Endless is 101, so it is let through before the clamp, which would make it 100.
    return times == MemorisationPlan::endless ? times : std::clamp(times, 1, MemorisationPlan::maxTimes);
}

int clampPause(int ms)
{
    return std::clamp(ms, 0, MemorisationPlan::maxPauseMs);
}

QString outOf(int n, int times)
{
    return QStringLiteral("%1/").arg(n)
        + (times == MemorisationPlan::endless ? QStringLiteral("∞") : QString::number(times));
}

}  // namespace

MemorisationPlan MemorisationPlan::clamped(int ayahCount) const
{
    MemorisationPlan plan = *this;
    const int last = std::max(1, ayahCount);
    plan.from = std::clamp(from, 1, last);
    // Bounded by the corrected start: 5 to 3 becomes 5 to 5.
    plan.to = std::clamp(to, plan.from, last);
    plan.ayahTimes = clampTimes(ayahTimes);
    plan.passTimes = clampTimes(passTimes);
    plan.ayahPauseMs = ayahPauseMs == asLongAsAyah ? asLongAsAyah : clampPause(ayahPauseMs);
    plan.passPauseMs = clampPause(passPauseMs);
    if (plan.ayahTimes == endless) {
        plan.to = plan.from;
        plan.passTimes = 1;
        plan.passPauseMs = 0;
    }
    return plan;
}

Memorisation::Memorisation(const MemorisationPlan &plan) : _plan(plan), _position {plan.from, 1, 1}
{
}

int Memorisation::pauseAfterAyah(qint64 playedMs) const
{
    if (_plan.ayahPauseMs != MemorisationPlan::asLongAsAyah)
        return _plan.ayahPauseMs;
    // Half the int range leaves room for next() to add the pause between passes without overflow.
    return int(std::clamp<qint64>(playedMs, 0, std::numeric_limits<int>::max() / 2));
}

std::optional<Memorisation::Step> Memorisation::next(qint64 playedMs) const
{
    const auto more = [](int done, int times) { return times == MemorisationPlan::endless || done < times; };
    const int pause = pauseAfterAyah(playedMs);
    const Position &at = _position;
    // Repeats come first, then the next ayah, then a new pass: ayahs 1 to 2, twice each, go 1, 1,
    // 2, 2.
    if (more(at.repeat, _plan.ayahTimes))
        return Step {{at.ayah, at.repeat + 1, at.pass}, pause};
    if (at.ayah < _plan.to)
        return Step {{at.ayah + 1, 1, at.pass}, pause};
    // Both pauses add up here: 2000 and 5000 ms give 7000.
    if (more(at.pass, _plan.passTimes))
        return Step {{_plan.from, 1, at.pass + 1}, pause + _plan.passPauseMs};
    return std::nullopt;
}

int Memorisation::aheadAyah() const
{
    if (_position.ayah < _plan.to)
        return _position.ayah + 1;
    const bool anotherPass = _plan.passTimes == MemorisationPlan::endless || _position.pass < _plan.passTimes;
    // A passage of one ayah gives 0, as another pass plays the same ayah.
    return anotherPass && _plan.from != _position.ayah ? _plan.from : 0;
}

QString Memorisation::repeatText() const
{
    return outOf(_position.repeat, _plan.ayahTimes);
}

QString Memorisation::passText() const
{
    if (_plan.ayahTimes == MemorisationPlan::endless)
        return QString();
    return QStringLiteral("проход ") + outOf(_position.pass, _plan.passTimes);
}
