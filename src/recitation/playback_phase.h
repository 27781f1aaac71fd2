#pragma once

#include <QtGlobal>

#include <utility>

// Where the file the media library was asked for last stands, and what an end of media means
// for it. Plain logic, without the player, so that its rules are tested on their own.
class PlaybackPhase {
public:
    enum class Phase { Idle, Loading, Playing, Paused };
    enum class End {
        Ignore,  // not the current file's end: it was paused, stopped or replaced
        PlayAgain,  // cut short just after its start: to be played again from there
        Fail,  // cut short once more than it may be played again
        Finished,  // its end
        StartedAndFinished,  // its end, and its start, which was too short to be seen
    };
    enum class Stuck {
        Ignore,  // started, paused, stopped or replaced since
        SetUpAgain,  // still loading: the player is made anew and the file requested again
        GiveUp,  // stuck on it after that too
    };
    // A file that ends this early was cut short; it is played again this often before its
    // failure is reported.
    static constexpr qint64 cutShortMs = 100;
    static constexpr int maxRestarts = 2;
    // A cached file starts within some 300 ms even on a loaded machine. Qt 6.4's GStreamer player
    // now and then loses a new file's caps as it switches files; it then says the file has no
    // valid frames, or neither starts it nor says anything. Either way the file is set up again
    // on a new player, once, before it counts as not audio (and its copy as damaged) or fails.
    static constexpr int startDeadlineMs = 2500;
    static constexpr int maxSetUps = 1;

    Phase phase() const { return _phase; }
    void setPhase(Phase phase) { _phase = phase; }
    // A new file is requested.
    void request()
    {
        _phase = Phase::Loading;
        _restarts = 0;
        _setUps = 0;
    }

    // The file requested last did not start by the deadline, or the player could not load it.
    // After GiveUp the file is done with.
    Stuck stuck() { return _phase == Phase::Loading ? setUpAgain() : Stuck::Ignore; }
    // The file requested last plays, but its position has not moved for `stallMs`: the same
    // fault, after the player said it started. Set up again, it goes on from where it stood.
    Stuck stalled() { return _phase == Phase::Playing ? setUpAgain() : Stuck::Ignore; }
    static constexpr int stallMs = 2000;

    // The player reached the end of media at `positionMs` of a file of `durationMs`. After
    // anything but Ignore and PlayAgain the file is done with (Idle).
    End endOfMedia(qint64 positionMs, qint64 durationMs)
    {
        if (_phase != Phase::Loading && _phase != Phase::Playing)
            return End::Ignore;
        if (durationMs > 2 * cutShortMs && positionMs < cutShortMs) {
            if (_restarts++ < maxRestarts)
                return End::PlayAgain;
            _phase = Phase::Idle;
            return End::Fail;
        }
        return std::exchange(_phase, Phase::Idle) == Phase::Loading ? End::StartedAndFinished : End::Finished;
    }

private:
    Stuck setUpAgain()
    {
        if (_setUps++ < maxSetUps)
            return Stuck::SetUpAgain;
        _phase = Phase::Idle;
        return Stuck::GiveUp;
    }

    Phase _phase = Phase::Idle;
    int _restarts = 0;
    int _setUps = 0;
};
