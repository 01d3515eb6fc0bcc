// Aligns a recording to the lines of a meeting made by tests/align/meeting.sh
// and prints the accuracy against the known onsets, the time taken and the
// peak memory.
//
//   align_driver RECORDING LINES.tsv [LANGUAGE] [--partial FRACTION] [--onsets-in SOUND]
//                [--kept N]
//   align_driver RECORDING --doc DOC
//
// LINES.tsv: "start<TAB>end<TAB>truth<TAB>text[<TAB>tags]" per display line;
// truth is the onset in seconds, or "-" for a line that is never spoken; tags
// (comma-separated) name the conditions the line was spoken in, and the
// figures are printed for each tag apart too. --partial keeps only the first
// FRACTION of the lines, as a transcript written part of the way. With
// --onsets-in, the onsets are times in SOUND, the sound RECORDING was encoded
// from: an encoder may put silence before it (an mp3 encoder's delay, which
// the decoder keeps, so that the player plays it too), and the onsets are
// moved by as much, measured by correlating the two. --kept keeps the row of
// the spoken line N lines before the text's end where a person heard it, as a
// later run after such a row was made or confirmed. With --doc
// the lines come from walking DOC in a headless office (its start is timed
// apart).

#include "align/Aligner.h"
#include "align/Decode.h"
#include "align/LineWalk.h"
#include "platform/office/OfficeWordApplication.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <QFile>
#include <QStringList>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

using namespace verbalux::align;

namespace {

struct Figures {
    std::vector<double> errors;
    int over1 = 0, over5 = 0, over1Marked = 0, marked = 0;
    int unspoken = 0, unspokenOutside = 0;
};

void PrintFigures(const char* name, Figures f) {
    std::sort(f.errors.begin(), f.errors.end());
    const auto q = [&](double p) {
        return f.errors.empty()
                   ? 0.0
                   : f.errors[std::min(f.errors.size() - 1, size_t(p * f.errors.size()))];
    };
    std::printf("%-12s %4zu spoken: >1 s %5.1f %% (%d), >5 s %d, median %4.0f ms, p95 %6.0f ms, "
                "max %7.0f ms; >1 s marked %d of %d, marked %d",
                name, f.errors.size(),
                f.errors.empty() ? 0.0 : 100.0 * f.over1 / double(f.errors.size()), f.over1,
                f.over5, 1000 * q(0.5), 1000 * q(0.95), 1000 * q(1.0), f.over1Marked, f.over1,
                f.marked);
    if (f.unspoken)
        std::printf("; unspoken %d, outside their neighbours %d", f.unspoken, f.unspokenOutside);
    std::printf("\n");
}

// The first seconds of a recording as the aligner decodes it.
std::vector<float> Opening(const QString& path, double seconds) {
    std::vector<float> out;
    const size_t wanted = size_t(seconds * kDecodeRate);
    try {
        DecodeRecording(
            path,
            [&](const float* samples, size_t count) {
                if (out.size() < wanted)
                    out.insert(out.end(), samples, samples + std::min(count, wanted - out.size()));
            },
            [&](double) { return out.size() < wanted; });
    } catch (const Cancelled&) {
    }
    return out;
}

// How much later `recording` starts than `reference`, in seconds: the lag
// within +-0.3 s that best correlates the loudest second of the reference's
// first half minute.
double EncoderDelay(const QString& recording, const QString& reference) {
    const std::vector<float> a = Opening(reference, 30), b = Opening(recording, 31);
    const size_t window = kDecodeRate, reach = size_t(0.3 * kDecodeRate);
    if (a.size() < window + 2 * reach || b.size() < a.size())
        return 0;
    size_t from = reach;
    double loudest = -1;
    for (size_t s = reach; s + window + reach <= a.size(); s += window / 4) {
        double e = 0;
        for (size_t i = s; i < s + window; ++i)
            e += double(a[i]) * a[i];
        if (e > loudest) {
            loudest = e;
            from = s;
        }
    }
    long best = 0;
    double top = -1e300;
    for (long lag = -long(reach); lag <= long(reach); ++lag) {
        double c = 0;
        for (size_t i = from; i < from + window; ++i)
            c += double(a[i]) * b[size_t(long(i) + lag)];
        if (c > top) {
            top = c;
            best = lag;
        }
    }
    return double(best) / kDecodeRate;
}

} // namespace

int main(int argc, char** argv) {
    const bool doc = argc == 4 && std::string(argv[2]) == "--doc";
    double partial = 1;
    QString onsetsIn;
    long keptBack = -1;
    while (argc >= 5 && std::string(argv[argc - 2]).rfind("--", 0) == 0 &&
           std::string(argv[argc - 2]) != "--doc") {
        const std::string option = argv[argc - 2];
        if (option == "--partial")
            partial = std::atof(argv[argc - 1]);
        else if (option == "--onsets-in")
            onsetsIn = QString::fromLocal8Bit(argv[argc - 1]);
        else if (option == "--kept")
            keptBack = std::atol(argv[argc - 1]);
        else
            break;
        argc -= 2;
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: align_driver RECORDING LINES.tsv [LANGUAGE] | RECORDING "
                             "--doc DOC\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    std::vector<DisplayLine> lines;
    std::vector<double> truth;
    std::vector<QStringList> tags;
    const auto since = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    };
    auto t0 = std::chrono::steady_clock::now();
    double walkSeconds = 0;
    if (doc) {
        QTemporaryDir profile;
        verbalux::OfficeOptions options;
        options.headless = true;
        options.profileDir = profile.path();
        verbalux::OfficeWordApplication word(options);
        word.openDocument(QString::fromLocal8Bit(argv[3]), true);
        std::printf("office start and document open %.2f s\n", since(t0));
        t0 = std::chrono::steady_clock::now();
        lines = WalkDisplayLines(word);
        walkSeconds = since(t0);
        std::printf("walk %zu display lines %.2f s\n", lines.size(), walkSeconds);
        truth.assign(lines.size(), NAN);
        word.quit();
    } else {
        QFile f(QString::fromLocal8Bit(argv[2]));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 1;
        }
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QStringList fields = QString::fromUtf8(raw).split(QLatin1Char('\t'));
            if (fields.size() < 4)
                continue;
            lines.push_back({fields[0].toInt(), fields[1].toInt(), fields[3]});
            truth.push_back(fields[2] == QLatin1String("-") ? NAN : fields[2].toDouble());
            tags.push_back(fields.size() > 4 && fields[4] != QLatin1String("-")
                               ? fields[4].split(QLatin1Char(','))
                               : QStringList());
        }
        if (!onsetsIn.isEmpty()) {
            const double delay = EncoderDelay(QString::fromLocal8Bit(argv[1]), onsetsIn);
            std::printf("onsets moved by the recording's encoder delay, %.0f ms\n", 1000 * delay);
            for (double& t : truth)
                t += delay;
        }
        const size_t keep = size_t(std::ceil(partial * double(lines.size())));
        lines.resize(std::min(lines.size(), keep));
        truth.resize(lines.size());
        tags.resize(lines.size());
    }
    tags.resize(lines.size());
    // A row kept by a person: the spoken line N lines before the text's end,
    // where it is heard (a little after its onset).
    std::vector<LineAnchor> kept;
    for (long k = long(lines.size()) - 1 - keptBack; keptBack >= 0 && k >= 0; --k)
        if (!std::isnan(truth[size_t(k)])) {
            kept.push_back({size_t(k), truth[size_t(k)] + 0.12});
            std::printf("row of line %ld kept at %.2f s\n", k, kept.back().seconds);
            break;
        }
    t0 = std::chrono::steady_clock::now();
    std::vector<LinePlacement> rows;
    try {
        rows = AlignRecording(QString::fromLocal8Bit(argv[1]), lines, {},
                              argc == 4 && !doc ? QString::fromLocal8Bit(argv[3])
                                                : verbalux::language::kDefaultLanguage,
                              kept);
    } catch (const AlignError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const double seconds = since(t0);
    // Every figure over all lines, and over the lines of each tag.
    std::map<QString, Figures> figures;
    for (size_t r = 0; r < rows.size(); ++r) {
        const LinePlacement& row = rows[r];
        const double t = truth[row.line];
        const bool spoken = !std::isnan(t);
        if (std::getenv("ALIGN_VERBOSE"))
            std::printf("%4zu %9.3f %9.3f %+7.3f %.2f%s %s\n", row.line, row.seconds, t,
                        spoken ? row.seconds - t : 0.0, row.confidence, row.low ? " LOW" : "",
                        qPrintable(lines[row.line].text.left(50)));
        QStringList groups{QStringLiteral("all")};
        groups += tags[row.line];
        for (const QString& g : groups) {
            Figures& f = figures[g];
            f.marked += row.low;
            if (spoken) {
                const double e = std::abs(row.seconds - t);
                f.errors.push_back(e);
                f.over1 += e > 1;
                f.over5 += e > 5;
                f.over1Marked += e > 1 && row.low;
            } else {
                // A line never spoken belongs between the spoken lines around it.
                double before = -INFINITY, after = INFINITY;
                for (size_t j = row.line; j-- > 0 && std::isinf(before);)
                    if (!std::isnan(truth[j]))
                        before = truth[j];
                for (size_t j = row.line + 1; j < truth.size() && std::isinf(after); ++j)
                    if (!std::isnan(truth[j]))
                        after = truth[j];
                ++f.unspoken;
                f.unspokenOutside += row.seconds < before || row.seconds > after + 0.3;
            }
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("rows %zu of %zu lines; ", rows.size(), lines.size());
    if (figures[QStringLiteral("all")].errors.empty())
        std::printf("onsets unknown, marked %d\n", figures[QStringLiteral("all")].marked);
    else
        PrintFigures("all", figures[QStringLiteral("all")]);
    for (const auto& [tag, f] : figures)
        if (tag != QLatin1String("all"))
            PrintFigures(qPrintable(tag), f);
    std::printf("align %.2f s, with the walk %.2f s (cpu %.2f s in all), peak memory %.0f MiB\n",
                seconds, seconds + walkSeconds,
                usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
                usage.ru_maxrss / 1024.0);
    return 0;
}
