// verbalux-files: makes and inspects the scrambled line files of Verbalux.

#include "ExportCommand.h"
#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "codec/ScrambledLineFile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace verbalux;

namespace {

constexpr int kUsageError = 2;

const char* const kHelp =
    "Usage:\n"
    "  verbalux-files scramble --kind sync|interventions PLAIN OUT\n"
    "  verbalux-files unscramble --kind sync|interventions FILE\n"
    "  verbalux-files lines FILE\n"
    "  verbalux-files --help\n"
    "\n"
    "Verbalux keeps two kinds of scrambled line files beside a recording:\n"
    "  sync files (.saw audio, .svw video): one row per synchronised line of the\n"
    "    transcript, \"position,=start,=end\" (position in ms for audio, in 100-ns\n"
    "    units for video; start and end are character offsets in the document);\n"
    "  interventions files (.iar audio, .ivr video): one speaker turn per line,\n"
    "    \"time, label\" (time in ms x sample rate for audio, in 100-ns units for\n"
    "    video; the label usually ends with a clock time such as 00:12:05).\n"
    "Every line is scrambled on its own with the key of its kind and ends with\n"
    "CR LF; there is no header.\n"
    "\n"
    "scramble    each line of the plain text file PLAIN (LF or CR LF endings) becomes\n"
    "            one scrambled line of OUT; empty lines are skipped with a warning.\n"
    "            When a line's scrambled form could not be read back faithfully (it\n"
    "            would hold CR LF, be blank, or hold the bytes \"CHARNULL\"), its\n"
    "            leading number is written with leading zeros until it can, with a\n"
    "            warning; a line that cannot be stored so is refused: exit status 1\n"
    "            and OUT is not written.\n"
    "unscramble  prints the plain lines of FILE, one per line.\n"
    "lines       prints every stored line of FILE as the program splits it, in hex.\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read, written or stored, 2 usage.\n";

int usage(const char* message) {
    std::fprintf(stderr, "verbalux-files: %s\n\n%s", message, kHelp);
    return kUsageError;
}

const KeyTriple* keyFor(const std::string& kind) {
    if (kind == "sync")
        return &kSyncFileKey;
    if (kind == "interventions")
        return &kInterventionsFileKey;
    return nullptr;
}

// Splits a plain text file at LF, dropping a CR before it; a final line
// ending does not add an empty line.
QList<QByteArray> plainLines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

int scramble(const KeyTriple& key, const QString& plainPath, const QString& outPath) {
    QFile in(plainPath);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "verbalux-files: cannot read %s: %s\n", qPrintable(plainPath),
                     qPrintable(in.errorString()));
        return 1;
    }
    const QList<QByteArray> plain = plainLines(in.readAll());
    QList<QByteArray> scrambled;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const long long number = static_cast<long long>(i + 1);
        if (plain[i].isEmpty()) {
            std::fprintf(stderr, "verbalux-files: warning: line %lld is empty: skipped\n", number);
            continue;
        }
        const std::optional<QByteArray> line = ScrambleStorable(plain[i], key);
        if (!line) {
            std::fprintf(stderr,
                         "verbalux-files: line %lld (\"%s\") cannot be stored: %s; nothing "
                         "written\n",
                         number, plain[i].constData(),
                         qPrintable(UnstorableReason(ScrambleLine(plain[i], key))));
            return 1;
        }
        if (*line != ScrambleLine(plain[i], key))
            std::fprintf(stderr,
                         "verbalux-files: warning: line %lld is stored with leading zeros "
                         "before its number\n",
                         number);
        scrambled.append(*line);
    }
    QString error;
    if (!SaveScrambledLines(outPath, scrambled, &error)) {
        std::fprintf(stderr, "verbalux-files: cannot write %s: %s\n", qPrintable(outPath),
                     qPrintable(error));
        return 1;
    }
    return 0;
}

bool readable(const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        return true;
    std::fprintf(stderr, "verbalux-files: cannot read %s: %s\n", qPrintable(path),
                 qPrintable(f.errorString()));
    return false;
}

int unscramble(const KeyTriple& key, const QString& path) {
    if (!readable(path))
        return 1;
    QList<QByteArray> lines;
    LeggeListaDaMemo(lines, path);
    for (const QByteArray& line : lines) {
        const QByteArray plain = UnscrambleLine(line, key);
        std::fwrite(plain.constData(), 1, static_cast<size_t>(plain.size()), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}

int hexLines(const QString& path) {
    if (!readable(path))
        return 1;
    QList<QByteArray> lines;
    LeggeListaDaMemo(lines, path);
    for (const QByteArray& line : lines)
        std::printf("%s\n", line.toHex(' ').constData());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage("a command is needed");
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());

    if (command == "export")
        return RunExport(args);
    const KeyTriple* key = nullptr;
    if (command == "scramble" || command == "unscramble") {
        if (args.size() < 2 || args[0] != "--kind")
            return usage("--kind sync|interventions is needed");
        key = keyFor(args[1]);
        if (!key)
            return usage("--kind must be sync or interventions");
        args.erase(args.begin(), args.begin() + 2);
    }
    auto path = [&](size_t i) { return QString::fromLocal8Bit(args[i].c_str()); };
    if (command == "scramble") {
        if (args.size() != 2)
            return usage("scramble takes PLAIN and OUT");
        return scramble(*key, path(0), path(1));
    }
    if (command == "unscramble") {
        if (args.size() != 1)
            return usage("unscramble takes FILE");
        return unscramble(*key, path(0));
    }
    if (command == "lines") {
        if (args.size() != 1)
            return usage("lines takes FILE");
        return hexLines(path(0));
    }
    return usage("unknown command");
}
