#pragma once
// The line cipher of the scrambled line files (.saw/.svw sync files and
// .iar/.ivr interventions files). Each line is scrambled on its own; the key
// register is fed with the scrambled byte in both directions.

#include <QByteArray>
#include <cstdint>

namespace verbalux {

struct KeyTriple {
    uint32_t startKey;
    uint32_t multiplier;
    uint32_t addend;
};

// The key triples are fixed forever: every file written with them must stay
// readable by every later release. Never change these values.
// Sync files (.saw, .svw): the start value fits in 16 bits.
inline constexpr KeyTriple kSyncFileKey{0x5A3C, 52845, 22719};
// Interventions files (.iar, .ivr), produced outside the bar and only read here.
inline constexpr KeyTriple kInterventionsFileKey{0x2F91, 40503, 17029};

QByteArray ScrambleLine(const QByteArray& plain, uint32_t startKey, uint32_t multiplier,
                        uint32_t addend);
QByteArray UnscrambleLine(const QByteArray& scrambled, uint32_t startKey, uint32_t multiplier,
                          uint32_t addend);

inline QByteArray ScrambleLine(const QByteArray& plain, const KeyTriple& k) {
    return ScrambleLine(plain, k.startKey, k.multiplier, k.addend);
}
inline QByteArray UnscrambleLine(const QByteArray& scrambled, const KeyTriple& k) {
    return UnscrambleLine(scrambled, k.startKey, k.multiplier, k.addend);
}

} // namespace verbalux
