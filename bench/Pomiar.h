#pragma once
// What every benchmark shares: the clock, the best of several runs of a job against its
// baseline, and the goal lines.
//
// A job and its baseline run in turns, the baseline before and after every run of the job
// (B J B J B J B), after one uncounted run of the job, so that neither side always runs on a
// warmer cache or on the state the other left (old record versions); each side counts its best
// run. Every goal is printed as one line
//   RATIO <name> <measured> <goal>
// where <measured> is the job's best time divided by its baseline's best time from the same run,
// and the goal is met when <measured> <= <goal> (bench/README.md lists the goals).
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace Pomiar {

inline double Ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Times one call in milliseconds.
inline double Czas(const std::function<void()> &praca)
{
    QElapsedTimer t;
    t.start();
    praca();
    return Ms(t);
}

struct Wynik
{
    double podstawa = 1e300; // best time of the baseline, ms
    double praca = 1e300;    // best time of the job, ms
    double Stosunek() const { return podstawa > 0 ? praca / podstawa : 1e300; }
};

// The job `praca` (`razy` runs, at least 3) against its baseline `podstawa` (run before and
// after each run of the job), after one uncounted run of the job. Each function returns its own
// time in ms (so that it can leave out its preparation).
inline Wynik Porownaj(const std::function<double()> &podstawa, const std::function<double()> &praca, int razy = 3)
{
    razy = std::max(3, razy);
    Wynik w;
    praca();
    w.podstawa = podstawa();
    for (int i = 0; i < razy; ++i) {
        w.praca = std::min(w.praca, praca());
        w.podstawa = std::min(w.podstawa, podstawa());
    }
    return w;
}

// The goal line.
inline void Ratio(const char *nazwa, double zmierzone, double cel)
{
    std::printf("RATIO %s %.3f %.3f\n", nazwa, zmierzone, cel);
    std::fflush(stdout);
}

// The goal line of a comparison, with its two times on the line before.
inline void Ratio(const char *nazwa, const Wynik &w, double cel, const char *praca, const char *podstawa)
{
    std::printf("%s: %.1f ms (best); %s: %.1f ms (best)\n", praca, w.praca, podstawa, w.podstawa);
    Ratio(nazwa, w.Stosunek(), cel);
}

} // namespace Pomiar
