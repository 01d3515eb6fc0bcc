/*
 * Holds the quick command table with its default keys, and moves Preferences to and from an INI
 * file through QSettings. The table lists commands in QuickCommand order. The constructor indexes
 * keys by size_t(command), but CheckKeys pairs keys[i] with commands[i], so the two orders must
 * match. Loading keeps defaults for missing or out-of-range numbers, and saving writes every
 * setting with keys as portable text.
 */
#include "settings/Preferences.h"

#include <QSettings>

#include <algorithm>

namespace verbalux {

const std::array<QuickCommandInfo, kQuickCommandCount>& QuickCommands() {
    // Ctrl+Alt with a letter the word processor leaves free and desktops rarely
    // take (not T, L or D, nor arrows, function keys or Delete).
    static const std::array<QuickCommandInfo, kQuickCommandCount> commands{{
        {QuickCommand::Sincronizza, "sincronizza", QStringLiteral("Sincronizza"),
         QKeySequence(QStringLiteral("Ctrl+Alt+S"))},
        {QuickCommand::PlayPausa, "playPausa", QStringLiteral("Play/Pausa"),
         QKeySequence(QStringLiteral("Ctrl+Alt+P"))},
        {QuickCommand::Indietro, "indietro", QStringLiteral("Indietro"),
         QKeySequence(QStringLiteral("Ctrl+Alt+I"))},
        {QuickCommand::Avanti, "avanti", QStringLiteral("Avanti"),
         QKeySequence(QStringLiteral("Ctrl+Alt+A"))},
        {QuickCommand::PiuVeloce, "piuVeloce", QStringLiteral("Più Veloce"),
         QKeySequence(QStringLiteral("Ctrl+Alt+V"))},
        {QuickCommand::PiuLento, "piuLento", QStringLiteral("Più Lento"),
         QKeySequence(QStringLiteral("Ctrl+Alt+R"))},
        {QuickCommand::AscoltaDallaRiga, "ascoltaDallaRiga", QStringLiteral("Ascolta dalla Riga"),
         QKeySequence(QStringLiteral("Ctrl+Alt+G"))},
        {QuickCommand::SeguiIlTesto, "seguiIlTesto", QStringLiteral("Segui il Testo"),
         QKeySequence(QStringLiteral("Ctrl+Alt+E"))},
    }};
    return commands;
}

// Starts each command with its default key from the table.
Preferences::Preferences() {
    for (const QuickCommandInfo& c : QuickCommands())
        keys[size_t(c.command)] = c.key;
}

Preferences LoadPreferences(const QString& path) {
    Preferences p;
    if (path.isEmpty())
        return p;
    QSettings s(path, QSettings::IniFormat);
    // A missing or non-integer value, or one outside [low, high], keeps the fallback; for example
    // salto=90 leaves jumpSeconds at 5.
    auto number = [&](const char* key, int fallback, int low, int high) {
        bool ok = false;
        const int v = s.value(QLatin1String(key)).toInt(&ok);
        return ok && v >= low && v <= high ? v : fallback;
    };
    p.jumpSeconds = number("riproduzione/salto", p.jumpSeconds, 1, 60);
    p.resumeBackSeconds = number("riproduzione/ripresaIndietro", p.resumeBackSeconds, 0, 30);
    p.reactionMs = number("sincronizzazione/reazioneMs", p.reactionMs, 0, 2000);
    for (const QuickCommandInfo& c : QuickCommands()) {
        const QString key = QStringLiteral("tasti/") + QLatin1String(c.settingsKey);
        // Only a key present in the file overrides the default. A present but empty value gives an
        // empty sequence, which means the command has no key.
        if (s.contains(key))
            p.keys[size_t(c.command)] =
                QKeySequence(s.value(key).toString(), QKeySequence::PortableText);
    }
    return p;
}

bool SavePreferences(const QString& path, const Preferences& p) {
    if (path.isEmpty())
        return false;
    QSettings s(path, QSettings::IniFormat);
    s.setValue(QStringLiteral("riproduzione/salto"), p.jumpSeconds);
    s.setValue(QStringLiteral("riproduzione/ripresaIndietro"), p.resumeBackSeconds);
    s.setValue(QStringLiteral("sincronizzazione/reazioneMs"), p.reactionMs);
    for (const QuickCommandInfo& c : QuickCommands())
        s.setValue(QStringLiteral("tasti/") + QLatin1String(c.settingsKey),
                   p.key(c.command).toString(QKeySequence::PortableText));
    // sync() writes the file now, so status() reports whether the write worked.
    s.sync();
    return s.status() == QSettings::NoError;
}

// Empty keys are skipped, so unassigned commands never clash. Each key is compared with every
// earlier one, so a key used by three commands yields three messages. Messages are joined with
// '\r'.
QString CheckKeys(const Preferences& p) {
    QStringList problems;
    const auto& commands = QuickCommands();
    for (size_t i = 0; i < commands.size(); ++i) {
        const QKeySequence& key = p.keys[i];
        if (key.isEmpty())
            continue;
        const QString text = key.toString(QKeySequence::NativeText);
        // Only the first combination's modifiers are checked; longer sequences are reported just
        // below.
        const Qt::KeyboardModifiers mods = key[0].keyboardModifiers();
        if (key.count() > 1) {
            problems << QStringLiteral("\"%1\": %2 è una sequenza di più tasti; ne serve uno solo.")
                            .arg(commands[i].name, text);
        } else if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            problems << QStringLiteral("\"%1\": %2 va combinato con Ctrl o Alt.")
                            .arg(commands[i].name, text);
        }
        for (size_t j = 0; j < i; ++j) {
            if (p.keys[j] == key)
                problems << QStringLiteral("%1 è assegnato sia a \"%2\" sia a \"%3\".")
                                .arg(text, commands[j].name, commands[i].name);
        }
    }
    return problems.join(QLatin1Char('\r'));
}

} // namespace verbalux
