#include "align/Synth.h"

#include "align/AlignError.h"
#include "align/Voice.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

namespace verbalux::align {

namespace {

constexpr double kParagraphPauseSeconds = 0.25;
constexpr int kRate = 175;           // words per minute
constexpr float kHissLevel = 0.003f; // about -56 dB
// A frame whose energy lies this far under the loudest is silence (about 36 dB).
constexpr float kSilenceBelowLoudest = 60.0f;

// The synthesiser keeps global state: one synthesis at a time.
std::mutex& synthMutex() {
    static std::mutex m;
    return m;
}

struct Run {
    MfccExtractor* extractor = nullptr;
    Synthesis* out = nullptr;
    std::vector<float> block;
    long long callStart = 0; // samples before the running call
    // Where each line of the running paragraph starts in its text (code
    // points), and the sample where its first word is spoken.
    std::vector<long long> lineChar;
    std::vector<long long> firstWord;
    // The running paragraph's words, per line (samples in `frame` until the
    // synthesis ends).
    std::vector<SynthWord>* words = nullptr;
    const std::atomic<bool>* stop = nullptr;
    // Faint noise under the synthetic speech: its pauses then look like a
    // room's, not like digital silence, which no recording has.
    uint32_t seed = 12345;
    float hiss() {
        seed = seed * 1664525u + 1013904223u;
        return kHissLevel * (float(seed >> 8) / float(1u << 24) - 0.5f);
    }
};

int OnSynth(short* wav, int count, espeak_EVENT* events) {
    Run* run = static_cast<Run*>(events->user_data);
    for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type != espeakEVENT_WORD || e->length <= 0)
            continue;
        // text_position counts code points from 1; audio_position counts
        // milliseconds from the start of this call.
        const long long at = e->text_position - 1;
        const auto next = std::upper_bound(run->lineChar.begin(), run->lineChar.end(), at);
        if (next == run->lineChar.begin())
            continue;
        const size_t line = size_t(next - run->lineChar.begin()) - 1;
        const long long sample =
            run->callStart + (long long)e->audio_position * run->extractor->sampleRate() / 1000;
        long long& first = run->firstWord[line];
        if (first < 0)
            first = sample;
        run->words[line].push_back(
            {int(at - run->lineChar[line]), e->length, size_t(std::max(0LL, sample))});
    }
    if (wav && count > 0) {
        run->block.resize(count);
        for (int i = 0; i < count; ++i)
            run->block[i] = wav[i] / 32768.0f + run->hiss();
        run->extractor->push(run->block.data(), count, run->out->features);
    }
    return run->stop->load() ? 1 : 0;
}

// Control characters become blanks; the count of code points is what the
// synthesiser's positions count.
QString Speakable(const QString& text) {
    QString s = text;
    for (QChar& c : s)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return s;
}

} // namespace

Synthesis SynthesiseLines(const std::vector<SynthLine>& lines, const QString& language,
                          const std::atomic<bool>& stop,
                          const std::function<void(double)>& progress) {
    std::lock_guard lock(synthMutex());
    static int rate = 0;
    if (rate <= 0) {
        rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, 0);
        if (rate <= 0)
            throw AlignError("Il sintetizzatore vocale espeak-ng non si avvia.");
    }
    const QString voice = EspeakVoiceFor(language);
    if (voice.isEmpty() || espeak_SetVoiceByName(voice.toUtf8().constData()) != EE_OK)
        throw AlignError(QStringLiteral("Il sintetizzatore vocale espeak-ng non ha una voce per la "
                                        "lingua \"%1\": la sincronizzazione automatica non può "
                                        "leggere questa trascrizione.")
                             .arg(language)
                             .toStdString());
    espeak_SetParameter(espeakRATE, kRate, 0);
    espeak_SetSynthCallback(OnSynth);

    Synthesis out;
    out.words.resize(lines.size());
    MfccExtractor extractor(rate);
    std::vector<long long> marks(lines.size(), -1);
    std::vector<long long> paragraphEnd(lines.size(), -1);
    Run run;
    run.extractor = &extractor;
    run.out = &out;
    run.stop = &stop;
    std::vector<float> pause(static_cast<size_t>(kParagraphPauseSeconds * rate));
    for (size_t first = 0; first < lines.size();) {
        size_t last = first + 1;
        while (last < lines.size() && !lines[last].paragraphStart)
            ++last;
        QString text;
        run.lineChar.clear();
        for (size_t i = first; i < last; ++i) {
            run.lineChar.push_back(text.toUcs4().size());
            text += Speakable(lines[i].text) + QLatin1Char(' ');
        }
        run.firstWord.assign(last - first, -1);
        run.words = out.words.data() + first;
        const QByteArray utf8 = text.toUtf8();
        for (float& x : pause)
            x = run.hiss();
        extractor.push(pause.data(), pause.size(), out.features);
        run.callStart = extractor.samplesSeen();
        const espeak_ERROR err = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0,
                                              POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &run);
        if (stop.load())
            throw Cancelled();
        if (err != EE_OK)
            throw AlignError("Il sintetizzatore vocale espeak-ng non ha potuto leggere il testo.");
        // A line without a spoken word starts where the next one does.
        long long later = extractor.samplesSeen();
        for (size_t i = last; i-- > first;) {
            const long long w = run.firstWord[i - first];
            marks[i] = w >= 0 ? std::min(w, later) : later;
            later = marks[i];
            paragraphEnd[i] = extractor.samplesSeen();
        }
        if (progress)
            progress(double(last) / lines.size());
        first = last;
    }
    extractor.push(pause.data(), pause.size(), out.features);

    // Each line begins where speech first sounds after its mark.
    const size_t frames = out.features.frames();
    float loudest = -1e30f;
    for (size_t f = 0; f < frames; ++f)
        loudest = std::max(loudest, out.features.frame(f)[0]);
    const float silence = loudest - kSilenceBelowLoudest;
    const auto toFrame = [&](long long sample) {
        return std::min(frames ? frames - 1 : 0,
                        static_cast<size_t>(std::max(0.0, sample / (rate * kFrameSeconds))));
    };
    for (std::vector<SynthWord>& words : out.words)
        for (SynthWord& word : words)
            word.frame = toFrame((long long)word.frame);
    out.start.resize(lines.size());
    out.end.resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t mark = toFrame(std::max(0LL, marks[i]));
        const size_t limit =
            toFrame(i + 1 < lines.size() && !lines[i + 1].paragraphStart && marks[i + 1] >= 0
                        ? marks[i + 1]
                        : paragraphEnd[i]);
        size_t f = mark;
        while (f < limit && out.features.frame(f)[0] < silence)
            ++f;
        out.start[i] = f < limit ? f : mark;
        out.end[i] = std::max(out.start[i] + 1, limit);
    }
    // A line's end is where the next line starts when they share a paragraph.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (!lines[i + 1].paragraphStart)
            out.end[i] = std::max(out.start[i] + 1, out.start[i + 1]);
    return out;
}

} // namespace verbalux::align
