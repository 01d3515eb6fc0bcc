#include "align/Aligner.h"

#include "align/Anchors.h"
#include "align/Decode.h"
#include "align/Dtw.h"
#include "align/Features.h"
#include "align/Onset.h"
#include "align/Placement.h"
#include "align/Synth.h"
#include "align/Unspoken.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

namespace verbalux::align {

namespace {

// The recording covers more than the text when it is longer than
// kCoveredShare times the text's synthetic speech plus kRestSeconds.
constexpr double kCoveredShare = 2.0;
constexpr double kRestSeconds = 30;

bool Blank(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() <= 0x20 || c.isSpace(); });
}

// A paragraph break lies between two lines when the next one does not begin
// where the previous one ended.
std::vector<TextLine> ToTextLines(const std::vector<DisplayLine>& lines,
                                  const std::vector<size_t>& used) {
    std::vector<TextLine> out;
    for (size_t k = 0; k < used.size(); ++k) {
        const DisplayLine& line = lines[used[k]];
        out.push_back({line.text, k == 0 || lines[used[k - 1]].end != line.start});
    }
    return out;
}

} // namespace

QString LinesText(const std::vector<DisplayLine>& lines) {
    QString text;
    for (const DisplayLine& line : lines)
        text += line.text + QLatin1Char(' ');
    return text;
}

std::vector<LinePlacement> AlignRecording(const QString& recording,
                                          const std::vector<DisplayLine>& lines,
                                          const AlignProgress& progress, const QString& language,
                                          const std::vector<LineAnchor>& anchors) {
    // Every line with text gets a row; the synthesiser speaks what of them is
    // spoken (`used`), the others are placed by it afterwards.
    std::vector<size_t> written, used;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!Blank(lines[i].text))
            written.push_back(i);
    const std::vector<TextLine> writtenText = ToTextLines(lines, written);
    const std::vector<QString> spoken = SpokenParts(writtenText);
    std::vector<SynthLine> toSpeak;
    for (size_t w = 0; w < written.size(); ++w) {
        if (spoken[w].isEmpty())
            continue;
        toSpeak.push_back(
            {spoken[w], used.empty() || writtenText[w].paragraphStart || spoken[w - 1].isEmpty()});
        used.push_back(written[w]);
    }
    if (used.empty())
        throw AlignError("La trascrizione non contiene testo da sincronizzare.");

    // The synthesis runs beside the decoding, on the second core.
    std::atomic<bool> stop{false};
    Synthesis synth;
    std::exception_ptr synthFailure;
    bool synthStopped = false;
    std::thread synthesiser([&] {
        try {
            synth = SynthesiseLines(toSpeak, language, stop);
        } catch (const Cancelled&) {
            synthStopped = true;
            synthFailure = std::current_exception();
        } catch (...) {
            synthFailure = std::current_exception();
            stop = true;
        }
    });
    FeatureSeq recorded;
    std::exception_ptr decodeFailure;
    try {
        MfccExtractor extractor(kDecodeRate);
        DecodeRecording(
            recording,
            [&](const float* samples, size_t count) { extractor.push(samples, count, recorded); },
            [&](double fraction) {
                if (stop)
                    return false;
                if (progress && !progress(AlignStage::Reading, fraction)) {
                    stop = true;
                    return false;
                }
                return true;
            });
    } catch (...) {
        decodeFailure = std::current_exception();
        stop = true;
    }
    synthesiser.join();
    // Whichever side failed first stopped the other: its failure is the one
    // to report.
    if (synthFailure && !synthStopped)
        std::rethrow_exception(synthFailure);
    if (decodeFailure)
        std::rethrow_exception(decodeFailure);
    if (synthFailure)
        std::rethrow_exception(synthFailure);
    if (recorded.frames() < 2)
        throw AlignError("La registrazione \"" + recording.toStdString() + "\" è troppo breve.");

    // The recording's loudness (c0) frame by frame, and the level between its
    // pauses and its speech.
    std::vector<float> loudness(recorded.frames());
    for (size_t i = 0; i < loudness.size(); ++i)
        loudness[i] = recorded.frame(i)[0];
    const float speechLevel = SpeechLevel(loudness);

    FillDeltas(recorded);
    FillDeltas(synth.features);
    NormaliseFeatures(recorded);
    NormaliseFeatures(synth.features);
    // Anchors pin the start of their line's synthetic speech to the frame
    // they were heard in.
    std::vector<Pin> pins;
    for (const LineAnchor& anchor : anchors) {
        const auto k = std::find(used.begin(), used.end(), anchor.line);
        if (k == used.end() || anchor.seconds < 0)
            continue;
        pins.push_back({uint32_t(std::floor(anchor.seconds / kFrameSeconds)),
                        uint32_t(synth.start[size_t(k - used.begin())])});
    }
    pins = UsablePins(pins, recorded.frames(), synth.features.frames());
    // A transcript written only part of the way through the meeting covers
    // only that part. When the recording after the last pin is more than
    // twice as long as the text's synthetic speech there, plus half a minute,
    // the warping's end is open: the rest of the recording is left after the
    // text's last line instead of the text being stretched over it. A whole
    // transcript comes well under that (its recording is 1.0 to 1.4 times its
    // speech, up to 1.9 with a long break or applause in it). The end is not
    // always open: that would also let a stretch the text does not hold
    // (applause, a break) be passed at the end instead of where it is,
    // pulling the lines after it into that stretch when they are fewer than
    // the stretch is long.
    const size_t heardFrom = pins.empty() ? 0 : pins.back().a;
    const size_t spokenFrom = pins.empty() ? 0 : pins.back().b;
    const bool openEnd =
        double(recorded.frames() - heardFrom) >
        kCoveredShare * double(synth.features.frames() - spokenFrom) + kRestSeconds / kFrameSeconds;
    // Progress: the whole warping, then the doubtful stretches aligned again.
    const WarpPath path = AlignThroughPins(
        recorded, synth.features, pins, kWarpRadius,
        [&](double f) { return !progress || progress(AlignStage::Aligning, 0.9 * f); }, openEnd);
    if (path.empty())
        throw Cancelled();
    const Matching matching{recorded, synth, loudness, speechLevel};
    Columns columns(synth.features.frames());
    columns.fill(matching, path, 0, synth.features.frames());
    Judgement judged = Judge(matching, columns);
    std::vector<LinePlacement> out = Place(matching, columns, judged);
    const std::vector<bool> pinned = PinnedLines(synth, pins);
    if (!RealignDoubtful(matching, columns, out, pinned, judged.typicalPace, [&](double f) {
            return !progress || progress(AlignStage::Aligning, 0.9 + 0.1 * f);
        }))
        throw Cancelled();
    out = Place(matching, columns, judged);
    const size_t n = used.size();
    for (size_t k = 0; k < out.size(); ++k)
        out[k].line = used[k];
    // The lines only written take the place of the next spoken line (the
    // last ones that of the line before them).
    std::vector<LinePlacement> rows;
    rows.reserve(written.size());
    for (size_t w = 0, k = 0; w < written.size(); ++w) {
        if (k < n && used[k] == written[w]) {
            rows.push_back(out[k++]);
            continue;
        }
        LinePlacement p = k < n ? out[k] : out[n - 1];
        p.line = written[w];
        p.anchored = false;
        rows.push_back(p);
    }
    // The anchored lines where they were heard; no other line crosses one
    // (the frame grid may round it by a few milliseconds).
    for (const LineAnchor& anchor : anchors) {
        const auto w = std::find(written.begin(), written.end(), anchor.line);
        if (w == written.end() || anchor.seconds < 0)
            continue;
        const auto k = std::find(used.begin(), used.end(), anchor.line);
        if (k != used.end()) {
            const uint32_t frame = uint32_t(std::floor(anchor.seconds / kFrameSeconds));
            const bool pinned = std::any_of(pins.begin(), pins.end(), [&](const Pin& pin) {
                return pin.a == frame && pin.b == synth.start[size_t(k - used.begin())];
            });
            if (!pinned)
                continue;
        }
        const size_t r = size_t(w - written.begin());
        LinePlacement& p = rows[r];
        p.seconds = anchor.seconds;
        p.confidence = 1;
        p.low = false;
        p.anchored = true;
        for (size_t j = 0; j < rows.size(); ++j)
            rows[j].seconds = j < r ? std::min(rows[j].seconds, anchor.seconds)
                                    : std::max(rows[j].seconds, anchor.seconds);
    }
    return rows;
}

} // namespace verbalux::align
