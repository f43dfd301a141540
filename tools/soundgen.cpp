// soundgen: synthesises the game's sound effects into content/sounds/NAME.wav.
//
// Every sound is built from a few simple voices (sines with envelopes, FM bells,
// filtered noise bursts), then cleaned the same way: DC removed, faded in and out so
// it never clicks, and normalised to its own peak level. The noise comes from a fixed
// seed, so a rebuild writes the same files.
//
// Usage: soundgen [repository root or content dir]   (default: the current directory)

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "ContentDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int SAMPLE_RATE = 44100;
constexpr double TWO_PI = 2.0 * std::numbers::pi;

// Small, fully specified generator (xorshift64*), so the noise is the same with any
// standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    double Uniform() {  // [0, 1)
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<double>((state * 0x2545F4914F6CDD1Dull) >> 11) * 0x1.0p-53;
    }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    double Bipolar() { return 2.0 * Uniform() - 1.0; }

private:
    std::uint64_t state;
};

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A mono buffer of float samples that voices are mixed into.
class Track {
public:
    explicit Track(double seconds) : samples(static_cast<std::size_t>(seconds * SAMPLE_RATE), 0.0) {}

    std::size_t Size() const { return samples.size(); }
    double Seconds() const { return static_cast<double>(samples.size()) / SAMPLE_RATE; }
    std::vector<double>& Data() { return samples; }
    const std::vector<double>& Data() const { return samples; }

    // Mixes a voice in from `start` for `length` seconds; the voice sees local time.
    // The last few milliseconds are tapered so a voice cut before it has died away
    // does not click.
    void Mix(double start, double length, const std::function<double(double)>& voice) {
        const auto first = static_cast<long>(std::lround(start * SAMPLE_RATE));
        const auto count = static_cast<long>(std::lround(length * SAMPLE_RATE));
        const long taper = std::min(count / 4, static_cast<long>(0.004 * SAMPLE_RATE));
        for (long i = 0; i < count; ++i) {
            const long at = first + i;
            if (at < 0)
                continue;
            if (at >= static_cast<long>(samples.size()))
                break;
            double gain = 1.0;
            if (const long left = count - 1 - i; left < taper)
                gain = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(left) / static_cast<double>(taper));
            samples[static_cast<std::size_t>(at)] += gain * voice(static_cast<double>(i) / SAMPLE_RATE);
        }
    }

    void Add(const Track& other, double gain) {
        for (std::size_t i = 0; i < std::min(samples.size(), other.samples.size()); ++i)
            samples[i] += gain * other.samples[i];
    }

private:
    std::vector<double> samples;
};

// Attack in seconds, then an exponential fall with the given time constant.
double Percussive(double t, double attack, double decay) {
    if (t < 0.0)
        return 0.0;
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    return rise * rise * (3.0 - 2.0 * rise) * std::exp(-std::max(0.0, t - attack) / decay);
}

// A held note: smooth attack, flat, smooth release to zero at `length`.
double Held(double t, double length, double attack, double release) {
    if (t < 0.0 || t > length)
        return 0.0;
    double g = 1.0;
    if (t < attack)
        g = 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
    if (t > length - release)
        g *= 0.5 - 0.5 * std::cos(std::numbers::pi * (length - t) / release);
    return g;
}

// Second-order band-pass (constant peak gain), used to colour noise.
class BandPass {
public:
    BandPass(double centreHz, double q) {
        const double w = TWO_PI * centreHz / SAMPLE_RATE;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double Process(double x) {
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

class OnePoleLowPass {
public:
    explicit OnePoleLowPass(double cutoffHz) : k(1.0 - std::exp(-TWO_PI * cutoffHz / SAMPLE_RATE)) {}
    double Process(double x) { return y += k * (x - y); }

private:
    double k;
    double y = 0.0;
};

// ---- Voices -------------------------------------------------------------------------

// A sine whose pitch glides exponentially from `fromHz` to `toHz` over `glide` seconds.
void Sweep(Track& track, double start, double length, double fromHz, double toHz, double glide, double amp,
           double attack, double decay) {
    double phase = 0.0;
    track.Mix(start, length, [=](double t) mutable {
        const double k = std::min(1.0, t / glide);
        const double hz = fromHz * std::pow(toHz / fromHz, k);
        phase += TWO_PI * hz / SAMPLE_RATE;
        return amp * Percussive(t, attack, decay) * std::sin(phase);
    });
}

// A struck tone with a few harmonics that die faster than the fundamental.
void Pluck(Track& track, double start, double hz, double amp, double decay,
           const std::vector<double>& harmonics = {1.0, 0.35, 0.12}) {
    const double length = std::min(decay * 7.0, track.Seconds() - start);
    track.Mix(start, length, [=](double t) {
        double v = 0.0;
        for (std::size_t h = 0; h < harmonics.size(); ++h) {
            const double n = static_cast<double>(h + 1);
            v += harmonics[h] * std::sin(TWO_PI * hz * n * t) * std::exp(-t * (n - 1.0) * 6.0);
        }
        return amp * Percussive(t, 0.004, decay) * v;
    });
}

// A two-operator FM bell: the inharmonic ratio gives the metallic shimmer, the
// modulation index falls with time so the strike is bright and the tail pure.
void Bell(Track& track, double start, double hz, double amp, double decay, double ratio = 3.5, double index = 2.5) {
    const double length = std::min(decay * 6.0, track.Seconds() - start);
    track.Mix(start, length, [=](double t) {
        const double env = Percussive(t, 0.003, decay);
        const double mod = index * std::exp(-t / (decay * 0.35)) * std::sin(TWO_PI * hz * ratio * t);
        return amp * env * std::sin(TWO_PI * hz * t + mod);
    });
}

// A soft, rounded note for melodies: sine plus a little second and third harmonic,
// with a slight vibrato that fades in.
void Mellow(Track& track, double start, double length, double hz, double amp, double release = 0.15) {
    track.Mix(start, length, [=](double t) {
        const double vib = 1.0 + 0.004 * std::min(1.0, t / 0.25) * std::sin(TWO_PI * 5.2 * t);
        const double p = TWO_PI * hz * vib * t;
        const double v = std::sin(p) + 0.28 * std::sin(2.0 * p) + 0.08 * std::sin(3.0 * p);
        return amp * Held(t, length, 0.02, release) * std::exp(-t * 0.8) * v;
    });
}

// A bright, brassy note for fanfares: a band-limited saw (a handful of partials) with
// the upper partials opening up after the attack.
void Brass(Track& track, double start, double length, double hz, double amp) {
    track.Mix(start, length, [=](double t) {
        const double open = std::min(1.0, t / 0.06);
        const double p = TWO_PI * hz * (1.0 + 0.003 * std::sin(TWO_PI * 6.0 * t)) * t;
        double v = 0.0;
        for (int n = 1; n <= 7; ++n)
            v += std::sin(n * p) / n * (n == 1 ? 1.0 : open * std::pow(0.8, n));
        return amp * Held(t, length, 0.015, 0.12) * v;
    });
}

// A burst of band-passed noise shaped by a percussive envelope.
void NoiseBurst(Track& track, Random& random, double start, double length, double centreHz, double q, double amp,
                double attack, double decay) {
    BandPass filter(centreHz, q);
    track.Mix(start, length,
              [&](double t) { return amp * Percussive(t, attack, decay) * filter.Process(random.Bipolar()); });
}

// One hand clap: a few very close noise bursts (the hands never meet at once), then a
// short reverberant tail.
void Clap(Track& track, Random& random, double start, double amp, double centreHz) {
    const double spread = random.Range(0.007, 0.011);
    for (int k = 0; k < 3; ++k)
        NoiseBurst(track, random, start + k * spread, 0.02, centreHz * random.Range(0.9, 1.1), 1.4,
                   amp * (k == 2 ? 1.0 : 0.6), 0.0008, 0.004);
    NoiseBurst(track, random, start + 2 * spread, 0.22, centreHz * 0.9, 1.0, amp * 0.8, 0.001, 0.035);
}

// A crowd of clappers: claps scattered over the length, thinning out towards the end.
void Applause(Track& track, Random& random, double start, double length, double clapsPerSecond, double amp) {
    const int claps = static_cast<int>(clapsPerSecond * length);
    for (int i = 0; i < claps; ++i) {
        const double at = start + length * std::pow(random.Uniform(), 1.6);
        const double fade = 1.0 - 0.7 * (at - start) / length;
        Clap(track, random, at, amp * fade * random.Range(0.5, 1.0), random.Range(1000.0, 2200.0));
    }
}

// A glittering sprinkle of tiny high bells.
void Sparkle(Track& track, Random& random, double start, double length, int count, double lowHz, double highHz,
             double amp) {
    for (int i = 0; i < count; ++i) {
        const double at = start + length * random.Uniform();
        const double hz = lowHz * std::pow(highHz / lowHz, random.Uniform());
        Bell(track, at, hz, amp * random.Range(0.4, 1.0), random.Range(0.05, 0.12), 2.01, 0.7);
    }
}

// ---- The sounds ---------------------------------------------------------------------

struct Sound {
    std::string name;
    double seconds;
    double peak;  // normalised peak: quieter for the small UI sounds
    double fadeIn;
    double fadeOut;
    std::function<void(Track&, Random&)> compose;
};

// Soft wooden "tock": a low knock that drops in pitch, a hollow body mode and a tiny
// contact click.
void ComposeBlockPlaced(Track& s, Random& r) {
    Sweep(s, 0.0, 0.14, 520.0, 330.0, 0.03, 0.9, 0.001, 0.028);
    Sweep(s, 0.0, 0.08, 1180.0, 1050.0, 0.02, 0.25, 0.0005, 0.012);
    NoiseBurst(s, r, 0.0, 0.03, 2600.0, 1.2, 0.5, 0.0003, 0.003);
}

// Crisp glassy crumble: a bright crack, then shards tinkling down while grit crumbles.
void ComposeBlockBreak(Track& s, Random& r) {
    NoiseBurst(s, r, 0.0, 0.06, 5200.0, 0.9, 0.9, 0.0005, 0.012);
    Sweep(s, 0.0, 0.12, 900.0, 450.0, 0.05, 0.35, 0.001, 0.03);
    for (int i = 0; i < 16; ++i) {
        const double at = 0.01 + 0.3 * std::pow(r.Uniform(), 1.5);
        const double hz = r.Range(2400.0, 6500.0);
        Bell(s, at, hz, 0.22 * (1.0 - at * 2.0), r.Range(0.025, 0.06), r.Range(1.4, 2.7), 1.5);
    }
    for (int i = 0; i < 40; ++i) {
        const double at = 0.01 + 0.32 * r.Uniform();
        NoiseBurst(s, r, at, 0.02, r.Range(3000.0, 7000.0), 2.0, 0.25 * (1.0 - at * 2.2), 0.0003, 0.003);
    }
}

// Claps and cheers that grow with the combo: more clappers, a longer tail and a
// brighter, higher chime on top.
void ComposeClap(Track& s, Random& r, int level) {
    const double body = 0.25 + 0.17 * level;
    Applause(s, r, 0.0, body, 10.0 + 9.0 * level, 0.55);
    Clap(s, r, 0.0, 0.9, 1500.0);
    if (level >= 2)
        Clap(s, r, 0.11, 0.8, 1400.0);

    // A rising major arpeggio: one note more, and a tone higher, per level.
    const std::array<int, 7> steps{0, 4, 7, 12, 16, 19, 24};
    const int root = 72 + 2 * (level - 1);
    const int notes = std::min(7, level + 1);
    const double gap = 0.07 - 0.004 * level;
    for (int i = 0; i < notes; ++i)
        Bell(s, 0.02 + gap * i, NoteHz(root + steps[static_cast<std::size_t>(i)]), 0.32, 0.18 + 0.03 * level, 2.0,
             0.6 + 0.25 * level);
    if (level >= 4)
        Sparkle(s, r, 0.1, body, 6 * level, 3000.0, 6500.0, 0.08 + 0.015 * level);
    if (level >= 5)  // a held chord to crown the biggest combos
        for (int step : {0, 4, 7, 12})
            Mellow(s, 0.02 + gap * notes, body - 0.05, NoteHz(root + step), 0.09, 0.3);
}

// Bright fanfare: a quick brass arpeggio up to a held chord, with a bell sparkle.
void ComposeAchievement(Track& s, Random& r) {
    const std::array<int, 4> run{72, 76, 79, 84};
    for (std::size_t i = 0; i < run.size(); ++i)
        Brass(s, 0.09 * i, 0.16, NoteHz(run[i]), 0.22);
    for (int note : {72, 76, 79, 84})
        Brass(s, 0.36, 0.8, NoteHz(note), 0.13);
    for (std::size_t i = 0; i < run.size(); ++i)
        Bell(s, 0.09 * i, NoteHz(run[i] + 12), 0.18, 0.2, 2.0, 1.0);
    Sparkle(s, r, 0.36, 0.7, 22, 2500.0, 6500.0, 0.08);
}

// Clock ticks, tick and tock, twice a second; the last interval ends exactly at the
// end of the file so the loop keeps time.
void ComposeCountdown(Track& s, Random& r) {
    for (int i = 0; i < 6; ++i) {
        const double at = 0.004 + 0.5 * i;
        const bool tick = i % 2 == 0;
        NoiseBurst(s, r, at, 0.04, tick ? 3800.0 : 3000.0, 3.0, 0.7, 0.0004, 0.004);
        Sweep(s, at, 0.12, tick ? 1900.0 : 1500.0, tick ? 1850.0 : 1460.0, 0.01, 0.45, 0.0006, 0.018);
        Sweep(s, at, 0.12, tick ? 950.0 : 760.0, tick ? 930.0 : 740.0, 0.01, 0.2, 0.0006, 0.03);
    }
}

// A gentle descending phrase that settles on a soft minor chord.
void ComposeGameover(Track& s, Random&) {
    const std::array<int, 4> phrase{76, 74, 72, 69};
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        const double at = 0.02 + 0.24 * i;
        const double len = i + 1 == phrase.size() ? 0.62 : 0.3;
        Mellow(s, at, len, NoteHz(phrase[i]), 0.3, i + 1 == phrase.size() ? 0.4 : 0.1);
    }
    for (int note : {57, 64})
        Mellow(s, 0.74, 0.72, NoteHz(note), 0.14, 0.45);
}

// A hopeful two-note prompt: a rising fourth on a marimba-like tone.
void ComposeGameoverRechance(Track& s, Random&) {
    Pluck(s, 0.0, NoteHz(72), 0.45, 0.16, {1.0, 0.0, 0.0, 0.3});
    Pluck(s, 0.16, NoteHz(77), 0.5, 0.3, {1.0, 0.0, 0.0, 0.3});
    Bell(s, 0.16, NoteHz(89), 0.12, 0.25, 2.0, 0.8);
    Mellow(s, 0.16, 0.5, NoteHz(81), 0.08, 0.3);
}

// The chest opens: a bubbly pop, then a shimmering upward glissando of bells.
void ComposeMagicCellPopUp(Track& s, Random& r) {
    Sweep(s, 0.0, 0.15, 240.0, 980.0, 0.07, 0.7, 0.002, 0.05);
    NoiseBurst(s, r, 0.0, 0.05, 1800.0, 1.0, 0.35, 0.0005, 0.01);
    const std::array<int, 10> pentatonic{72, 74, 76, 79, 81, 84, 86, 88, 91, 93};
    for (std::size_t i = 0; i < pentatonic.size(); ++i)
        Bell(s, 0.08 + 0.045 * i, NoteHz(pentatonic[i]), 0.2, 0.22, 2.0, 1.0);
    Sparkle(s, r, 0.1, 0.7, 30, 3000.0, 6500.0, 0.07);
    Mellow(s, 0.12, 0.8, NoteHz(84), 0.07, 0.4);
    Mellow(s, 0.12, 0.8, NoteHz(91), 0.05, 0.4);
}

// Heavy thud-crack: a deep falling boom under a sharp crack and a little rubble.
void ComposeHammer(Track& s, Random& r) {
    Sweep(s, 0.0, 0.5, 120.0, 42.0, 0.18, 1.0, 0.002, 0.12);
    Sweep(s, 0.0, 0.2, 260.0, 120.0, 0.05, 0.4, 0.001, 0.04);
    OnePoleLowPass thump(600.0);
    s.Mix(0.0, 0.08, [&](double t) { return 1.2 * Percussive(t, 0.0005, 0.015) * thump.Process(r.Bipolar()); });
    NoiseBurst(s, r, 0.006, 0.08, 3500.0, 0.7, 0.8, 0.0003, 0.01);
    for (int i = 0; i < 14; ++i) {
        const double at = 0.03 + 0.25 * std::pow(r.Uniform(), 1.4);
        NoiseBurst(s, r, at, 0.03, r.Range(1500.0, 4500.0), 2.5, 0.2 * (1.0 - at * 3.0), 0.0004, 0.005);
    }
}

// Metallic unlock: two clicks of the bolt, then a little jingle of keys.
void ComposeKey(Track& s, Random& r) {
    for (double at : {0.0, 0.085}) {
        NoiseBurst(s, r, at, 0.03, 4200.0, 2.5, 0.7, 0.0003, 0.003);
        Bell(s, at, 3150.0, 0.3, 0.03, 1.41, 2.0);
    }
    Sweep(s, 0.085, 0.1, 700.0, 600.0, 0.02, 0.25, 0.001, 0.02);
    const std::array<double, 5> jingle{0.17, 0.215, 0.25, 0.3, 0.34};
    for (std::size_t i = 0; i < jingle.size(); ++i) {
        Bell(s, jingle[i], r.Range(2600.0, 4200.0), 0.22, 0.09, 2.76, 2.5);
        Bell(s, jingle[i] + 0.004, r.Range(4500.0, 6500.0), 0.12, 0.06, 1.73, 2.0);
    }
}

// Soft chime for the ad-break pause: two airy bell tones.
void ComposeAdBreak(Track& s, Random&) {
    Bell(s, 0.0, NoteHz(76), 0.4, 0.35, 2.0, 1.2);
    Bell(s, 0.18, NoteHz(83), 0.38, 0.45, 2.0, 1.0);
    Mellow(s, 0.18, 0.75, NoteHz(71), 0.08, 0.4);
}

// Short UI click: a tight tick with a touch of body.
void ComposeButtonClick(Track& s, Random& r) {
    Sweep(s, 0.0, 0.05, 1600.0, 1100.0, 0.01, 0.7, 0.0005, 0.008);
    NoiseBurst(s, r, 0.0, 0.02, 5000.0, 1.5, 0.4, 0.0002, 0.002);
}

// Short upbeat "go": three quick plucks up the chord and a bright accent on top.
void ComposeReady(Track& s, Random& r) {
    const std::array<int, 3> run{67, 72, 76};
    for (std::size_t i = 0; i < run.size(); ++i)
        Pluck(s, 0.085 * i, NoteHz(run[i]), 0.4, 0.09);
    Brass(s, 0.255, 0.35, NoteHz(79), 0.2);
    Brass(s, 0.255, 0.35, NoteHz(84), 0.14);
    Bell(s, 0.255, NoteHz(91), 0.16, 0.2, 2.0, 1.0);
    Sparkle(s, r, 0.26, 0.3, 8, 3500.0, 6500.0, 0.06);
}

std::vector<Sound> SoundList() {
    auto clap = [](int level) { return [level](Track& s, Random& r) { ComposeClap(s, r, level); }; };
    // name, seconds, peak, fade in, fade out, composer
    return {
        {"Ready", 0.75, 0.85, 0.002, 0.08, ComposeReady},
        {"BlockBreak", 0.45, 0.85, 0.001, 0.06, ComposeBlockBreak},
        {"Clap1", 0.55, 0.8, 0.001, 0.1, clap(1)},
        {"Clap2", 0.7, 0.82, 0.001, 0.12, clap(2)},
        {"Clap3", 0.85, 0.84, 0.001, 0.15, clap(3)},
        {"Clap4", 1.0, 0.86, 0.001, 0.18, clap(4)},
        {"Clap5", 1.2, 0.88, 0.001, 0.22, clap(5)},
        {"Clap6", 1.4, 0.9, 0.001, 0.25, clap(6)},
        {"Achievement", 1.3, 0.88, 0.002, 0.25, ComposeAchievement},
        {"Countdown", 3.0, 0.7, 0.002, 0.01, ComposeCountdown},
        {"Gameover", 1.5, 0.8, 0.005, 0.3, ComposeGameover},
        {"MagicCellPopUp", 1.0, 0.85, 0.002, 0.2, ComposeMagicCellPopUp},
        {"Hammer", 0.55, 0.92, 0.001, 0.1, ComposeHammer},
        {"Key", 0.55, 0.8, 0.001, 0.1, ComposeKey},
        {"AdBreak", 1.1, 0.7, 0.002, 0.25, ComposeAdBreak},
        {"ButtonClick", 0.06, 0.7, 0.0005, 0.02, ComposeButtonClick},
        {"BlockPlaced", 0.14, 0.8, 0.0005, 0.03, ComposeBlockPlaced},
        {"GameoverRechance", 0.8, 0.8, 0.002, 0.2, ComposeGameoverRechance},
    };
}

// ---- Finishing and writing ----------------------------------------------------------

void RemoveDc(std::vector<double>& data) {
    // A gentle high-pass (about 20 Hz) takes out any offset the noise and sweeps leave.
    const double k = std::exp(-TWO_PI * 20.0 / SAMPLE_RATE);
    double prevIn = 0.0;
    double prevOut = 0.0;
    for (double& x : data) {
        const double y = x - prevIn + k * prevOut;
        prevIn = x;
        prevOut = y;
        x = y;
    }
}

void Fade(std::vector<double>& data, double fadeIn, double fadeOut) {
    const auto n = data.size();
    const auto in = static_cast<std::size_t>(fadeIn * SAMPLE_RATE);
    const auto out = static_cast<std::size_t>(fadeOut * SAMPLE_RATE);
    for (std::size_t i = 0; i < std::min(in, n); ++i)
        data[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(in));
    for (std::size_t i = 0; i < std::min(out, n); ++i)
        data[n - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(out));
}

void Normalise(std::vector<double>& data, double peak) {
    double loudest = 0.0;
    for (double x : data)
        loudest = std::max(loudest, std::abs(x));
    if (loudest <= 0.0)
        throw std::runtime_error("silent sound");
    for (double& x : data)
        x *= peak / loudest;
}

std::vector<std::int16_t> ToPcm16(const std::vector<double>& data) {
    std::vector<std::int16_t> pcm;
    pcm.reserve(data.size());
    for (double x : data)
        pcm.push_back(static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0)));
    return pcm;
}

void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Canonical 44-byte RIFF header, 16-bit PCM mono.
void WriteWav(const fs::path& path, const std::vector<std::int16_t>& pcm) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);  // fmt chunk size
    PutLe(out, 1, 2);   // PCM
    PutLe(out, 1, 2);   // mono
    PutLe(out, SAMPLE_RATE, 4);
    PutLe(out, SAMPLE_RATE * 2, 4);  // byte rate
    PutLe(out, 2, 2);                // block align
    PutLe(out, 16, 2);               // bits per sample
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (std::int16_t s : pcm)
        PutLe(out, static_cast<std::uint16_t>(s), 2);
    out.close();
    if (!out)
        throw std::runtime_error("could not write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const fs::path dir = ContentDir(argc, argv) / "sounds";
        fs::create_directories(dir);
        std::uint64_t seed = 0xB10C5EEDull;
        for (const Sound& sound : SoundList()) {
            Random random(seed++);  // one stream per sound, so editing one leaves the rest alone
            Track track(sound.seconds);
            sound.compose(track, random);
            RemoveDc(track.Data());
            Fade(track.Data(), sound.fadeIn, sound.fadeOut);
            Normalise(track.Data(), sound.peak);
            const fs::path path = dir / (sound.name + ".wav");
            WriteWav(path, ToPcm16(track.Data()));
            std::cout << "soundgen: wrote " << path.string() << " (" << sound.seconds << " s)\n";
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "soundgen: " << e.what() << "\n";
        return 1;
    }
}
