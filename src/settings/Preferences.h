#pragma once
// The user's settings of the quick controls, kept between runs in an INI file
// in the user's configuration folder. The defaults leave the program as it is
// without them: jumps of 5 seconds, no step back on resume, no reaction offset.

#include <QKeySequence>
#include <QString>

#include <array>

namespace verbalux {

// The commands a global key can give, in the order the settings list them.
enum class QuickCommand {
    Sincronizza,
    PlayPausa,
    Indietro,
    Avanti,
    PiuVeloce,
    PiuLento,
    AscoltaDallaRiga,
    SeguiIlTesto,
};
constexpr int kQuickCommandCount = 8;

struct QuickCommandInfo {
    QuickCommand command;
    const char* settingsKey;
    QString name;     // as the user reads it
    QKeySequence key; // the default global key
};
const std::array<QuickCommandInfo, kQuickCommandCount>& QuickCommands();

struct Preferences {
    int jumpSeconds = 5;       // 1..60
    int resumeBackSeconds = 0; // 0..30; 0: resume where paused
    int reactionMs = 0;        // 0..2000, subtracted from a captured position
    // The global key of each command; empty: none.
    std::array<QKeySequence, kQuickCommandCount> keys;

    Preferences();
    QKeySequence key(QuickCommand c) const { return keys[size_t(c)]; }
    bool operator==(const Preferences&) const = default;
};

// Reads the settings; whatever is missing or out of range keeps its default.
// An empty path gives the defaults.
Preferences LoadPreferences(const QString& path);
// Writes the settings; false when the file cannot be written.
bool SavePreferences(const QString& path, const Preferences& preferences);

// What keeps a set of keys from being used, for the user; empty when nothing.
// Each key needs Ctrl, Alt or the logo key (a plain key would be taken from
// every program's typing), and no key may serve two commands.
QString CheckKeys(const Preferences& preferences);

} // namespace verbalux
