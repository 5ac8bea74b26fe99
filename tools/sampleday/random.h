// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The random source of the sample day: the same seed gives the same day on every platform.

#include <QString>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace rfpro::sample {

// splitmix64: small, fast and the same on every platform, unlike the standard distributions.
class Random
{
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    {
    }

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }

    template <typename T, size_t N>
    const T& pick(const T (&items)[N])
    {
        return items[size_t(below(int(N)))];
    }
    template <typename T>
    const T& pick(const std::vector<T>& items)
    {
        return items[size_t(below(int(items.size())))];
    }
    template <typename T>
    void shuffle(std::vector<T>& items)
    {
        for (int i = int(items.size()) - 1; i > 0; --i)
            std::swap(items[size_t(i)], items[size_t(below(i + 1))]);
    }

private:
    quint64 m_state;
};

// A seed of its own for each past race, taken from the race's code.
inline quint64 Fnv1a(const QString& text)
{
    quint64 hash = 0xCBF29CE484222325ull;
    for (QChar c : text) {
        hash ^= c.unicode();
        hash *= 0x100000001B3ull;
    }
    return hash;
}

} // namespace rfpro::sample
