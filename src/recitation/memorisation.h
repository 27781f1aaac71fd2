#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// How a passage is learnt by heart: the ayahs from `from` to `to`, each played `ayahTimes` in a
// row, the whole passage `passTimes` over, a pause after each ayah and another between passes.
// The dialog's fields hold these very values: ∞ is one step past the highest count, "as long as
// the ayah" one step (of a second) past the longest pause.
struct MemorisationPlan {
    static constexpr int maxTimes = 100;
    static constexpr int endless = maxTimes + 1;  // a count without end
    static constexpr int maxPauseMs = 10000;
    static constexpr int pauseStepMs = 1000;
    static constexpr int asLongAsAyah
        = maxPauseMs + pauseStepMs;  // the pause lasts as long as the ayah played, at its speed

    int from = 1;
    int to = 1;
    int ayahTimes = 1;
    int passTimes = 1;
    int ayahPauseMs = 0;  // or asLongAsAyah
    int passPauseMs = 0;

    // The nearest plan a surah of `ayahCount` ayahs allows: ayahs within it, `to` not before
    // `from`, counts 1 to 100 or endless, pauses 0 to 10 s. An ayah repeated endlessly is the
    // whole run: the passage is that ayah, once, with no pause between passes.
    MemorisationPlan clamped(int ayahCount) const;
    bool operator==(const MemorisationPlan &) const = default;
};

// Where a run through a plan stands, and what comes after each ayah played. Plain rules,
// without a player or a clock: the caller says how long the ayah played.
class Memorisation {
public:
    struct Position {
        int ayah = 0;
        int repeat = 1;  // from 1: the how-manieth time this ayah plays in a row
        int pass = 1;  // from 1
        bool operator==(const Position &) const = default;
    };
    struct Step {
        Position at;
        int pauseMs = 0;  // the silence before it
        bool operator==(const Step &) const = default;
    };

    // At the passage's first ayah, its first time, the first pass.
    explicit Memorisation(const MemorisationPlan &plan);

    const MemorisationPlan &plan() const { return _plan; }
    Position position() const { return _position; }
    bool contains(int ayah) const { return ayah >= _plan.from && ayah <= _plan.to; }

    // What follows the ayah at the position, which played for `playedMs`; none after the last
    // time of the last ayah of the last pass.
    std::optional<Step> next(qint64 playedMs) const;
    // The pause after an ayah that played for `playedMs`.
    int pauseAfterAyah(qint64 playedMs) const;
    // The next other ayah the run will reach without a skip (to fetch it ahead); 0: none.
    int aheadAyah() const;

    void moveTo(const Position &position) { _position = position; }
    // To an ayah of the passage, its first time, in the same pass.
    void moveTo(int ayah) { _position = {ayah, 1, _position.pass}; }

    // "2/3": the time the ayah plays out of how many; "проход 1/2": the pass. "∞" for endless.
    // No pass while the ayah repeats endlessly: the first never ends.
    QString repeatText() const;
    QString passText() const;

private:
    MemorisationPlan _plan;
    Position _position;
};
