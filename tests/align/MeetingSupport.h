#pragma once
// Meetings spoken by festival (tests/align/meeting.sh) for the automatic
// synchronisation's tests: the recording, its display lines and the true
// onset of each.

#include "align/Aligner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace verbalux::aligntest {

struct Meeting {
    QString recording;
    std::vector<align::DisplayLine> lines;
    std::vector<double> onset; // NAN: never spoken
};

// A meeting script of tests/align/data: the Italian council meeting unless
// another is named.
inline QStringList BaseScript(const QString& name = QStringLiteral("consiglio.txt")) {
    QFile f(QStringLiteral(VERBALUX_SOURCE_DIR "/tests/align/data/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + name.toStdString());
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

// Runs a command to its end; throws with its output when it fails.
inline void RunCommand(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) +
                                  QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()))
                                     .toStdString());
}

// A council session written by tests/align/compose.sh with these options.
inline QStringList Compose(const QStringList& options) {
    QProcess p;
    p.start(QStringLiteral("bash"),
            QStringList{QStringLiteral(VERBALUX_SOURCE_DIR "/tests/align/compose.sh")} + options);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("compose.sh failed: " + p.readAllStandardError().toStdString());
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
}

inline Meeting Speak(const QStringList& script, const QString& dir,
                     const QStringList& options = {QStringLiteral("--reverb"),
                                                   QStringLiteral("--noise"),
                                                   QStringLiteral("30")}) {
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/script.txt"));
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the script");
    f.write(script.join(QLatin1Char('\n')).toUtf8());
    f.close();
    RunCommand(QStringLiteral("bash"),
               QStringList{QStringLiteral(VERBALUX_SOURCE_DIR "/tests/align/meeting.sh"),
                           f.fileName(), dir} +
                   options);
    Meeting m;
    m.recording = dir + QStringLiteral("/meeting.wav");
    QFile tsv(dir + QStringLiteral("/lines.tsv"));
    if (!tsv.open(QIODevice::ReadOnly))
        throw std::runtime_error("no lines.tsv");
    for (const QByteArray& raw : tsv.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(raw).split(QLatin1Char('\t'));
        if (fields.size() < 4)
            continue;
        m.lines.push_back({fields[0].toInt(), fields[1].toInt(), fields[3]});
        m.onset.push_back(fields[2] == QLatin1String("-") ? NAN : fields[2].toDouble());
    }
    return m;
}

// Rewrites the lines of the paragraph that starts with `first` (up to the
// next paragraph or voice): "P"/"L" become `kind(original)`.
inline QStringList ChangeParagraph(QStringList script, const QString& first,
                                   const std::function<QString(const QString&)>& kind) {
    bool inside = false;
    for (QString& line : script) {
        if (line.startsWith(QStringLiteral("P ")))
            inside = line.mid(2).startsWith(first);
        if (line.startsWith(QStringLiteral("V ")))
            inside = false;
        if (inside &&
            (line.startsWith(QStringLiteral("P ")) || line.startsWith(QStringLiteral("L "))))
            line = kind(line.left(1)) + line.mid(1);
    }
    return script;
}

inline double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(q * v.size()))];
}

} // namespace verbalux::aligntest
