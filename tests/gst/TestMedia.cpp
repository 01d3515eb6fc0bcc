/*
 * Test media files are generated on demand into one folder under the temporary directory, keyed by
 * user and recipe version. path() returns an existing file at once. Otherwise it takes an
 * exclusive lock on the folder and runs the named recipe into a "part-" file, then renames it into
 * place. Recipes either write PCM directly through tone() and writeWav(), or run ffmpeg on a
 * source they fetch through path(); that nested call reuses the lock already held. The rest are
 * helpers for event-loop waiting, counting threads and descriptors, and MeterSink, which sums
 * squared samples from fakesink handoffs under a mutex for rms().
 */
#include "TestMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cmath>
#include <fcntl.h>
#include <map>
#include <numbers>
#include <sys/file.h>
#include <unistd.h>

namespace verbalux::testmedia {

namespace {

// Bump when a recipe changes, so older generated files are not reused.
constexpr char kRecipeVersion[] = "v1";
// Sample rate of every WAV written here; tone() also steps its phase by it.
constexpr int kRate = 44100;

// The user id keeps users from sharing one folder, and kRecipeVersion makes changed recipes write
// a fresh set. The folder is created on each call if it is missing.
QString mediaDir() {
    const QString dir = QDir::temp().filePath(QStringLiteral("verbalux-gst-media-%1-%2")
                                                  .arg(getuid())
                                                  .arg(QLatin1String(kRecipeVersion)));
    QDir().mkpath(dir);
    return dir;
}

// Plays each frequency in turn for secondsEach and writes every value twice, as the left and right
// of one stereo frame; each frequency's phase starts again at 0. Example: tone({1000}, 3, 0.5)
// gives n = 132300 frames, 264600 samples, peaking at 0.5 * 32767 ≈ 16384, about -6 dBFS.
std::vector<int16_t> tone(const std::vector<double>& freqs, double secondsEach, double amplitude) {
    std::vector<int16_t> out;
    const int n = int(secondsEach * kRate);
    // n frames times two channels for every frequency, so push_back never reallocates.
    out.reserve(size_t(n) * freqs.size() * 2);
    for (double f : freqs) {
        for (int i = 0; i < n; ++i) {
            const auto v = int16_t(std::lround(amplitude * 32767.0 *
                                               std::sin(2.0 * std::numbers::pi * f * i / kRate)));
            out.push_back(v);
            out.push_back(v);
        }
    }
    return out;
}

// -nostdin keeps ffmpeg from reading the terminal, and -y lets it overwrite a part file left by an
// earlier failed run. Its errors pass to the test's own stderr. Success needs an exit within 120
// s, a normal exit and exit code 0.
bool ffmpeg(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool fromWav(const QString& out, const QString& wav, const QStringList& codec) {
    // The source WAV is a recipe name resolved through path(), so it is generated first if needed,
    // under the lock already held.
    return ffmpeg(QStringList{"-i", path(wav)} + codec + QStringList{out});
}

bool clip(const QString& out, const QStringList& codec) {
    // Two generated inputs: a 2 s, 320x180, 25 fps test picture and a 2 s 440 Hz sine at 48 kHz.
    // The codec arguments choose the codecs and container, and the output path comes last.
    return ffmpeg(QStringList{"-f", "lavfi", "-i", "testsrc=size=320x180:rate=25:duration=2", "-f",
                              "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2"} +
                  codec + QStringList{out});
}

using Recipe = std::function<bool(const QString& out)>;

// Built once on first use. Every recipe writes its file to the path it is given and reports
// success; the keys are the names path() accepts.
const std::map<QString, Recipe>& recipes() {
    static const std::map<QString, Recipe> r = {
        {"tone.wav", [](const QString& o) { return writeWav(o, kRate, 2, tone({1000}, 3, 0.5)); }},
        {"tones.wav",
         [](const QString& o) {
             return writeWav(o, kRate, 2, tone({100, 1000, 10000}, 1, 0.5));
         }},
        {"clicks.wav",
         [](const QString& o) {
             // Four seconds of stereo silence. Each second gets a 16-frame click at 30000 on both
             // channels. Example: sec = 2 sets frames 88200 to 88215, sample indices 176400 to
             // 176431.
             std::vector<int16_t> s(size_t(4) * kRate * 2, 0);
             for (int sec = 0; sec < 4; ++sec)
                 for (int i = 0; i < 16; ++i)
                     s[(size_t(sec) * kRate + i) * 2] = s[(size_t(sec) * kRate + i) * 2 + 1] =
                         30000;
             return writeWav(o, kRate, 2, s);
         }},
        {"cbr.mp3",
         [](const QString& o) {
             return fromWav(o, "tone.wav", {"-c:a", "libmp3lame", "-b:a", "128k"});
         }},
        {"vbr.mp3",
         [](const QString& o) {
             return fromWav(o, "tones.wav", {"-c:a", "libmp3lame", "-q:a", "5"});
         }},
        {"mp2.mp2",
         [](const QString& o) {
             return fromWav(o, "tone.wav", {"-c:a", "mp2", "-b:a", "192k", "-ar", "48000"});
         }},
        {"vorbis.ogg",
         [](const QString& o) {
             return fromWav(o, "tone.wav", {"-c:a", "libvorbis", "-q:a", "4"});
         }},
        {"wmav2.wma",
         [](const QString& o) {
             return fromWav(o, "tone.wav", {"-c:a", "wmav2", "-b:a", "128k"});
         }},
        {"wmav1.wma",
         [](const QString& o) {
             return fromWav(o, "tone.wav", {"-c:a", "wmav1", "-ar", "22050", "-b:a", "64k"});
         }},
        {"truncated.mp3",
         [](const QString& o) {
             QFile in(path("cbr.mp3"));
             QFile out(o);
             if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
                 return false;
             // Keeps 40 % of the bytes, for example 19200 of 48000, and fails if nothing was
             // written.
             return out.write(in.read(in.size() * 4 / 10)) > 0;
         }},
        {"text.mp3",
         [](const QString& o) {
             QFile out(o);
             return out.open(QIODevice::WriteOnly) &&
                    out.write("Verbale della seduta del consiglio.\nNon e' un file audio.\n") > 0;
         }},
        {"empty.mp3",
         [](const QString& o) {
             QFile out(o);
             // Opening for writing alone creates the zero-byte file.
             return out.open(QIODevice::WriteOnly);
         }},
        {"long.wav", [](const QString& o) { return writeWav(o, kRate, 2, tone({440}, 40, 0.5)); }},
        {"long.mp3",
         [](const QString& o) {
             return fromWav(o, "long.wav", {"-c:a", "libmp3lame", "-b:a", "128k"});
         }},
        {"long.avi",
         [](const QString& o) {
             return ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x180:rate=25:duration=40", "-f",
                            "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=40",
                            "-c:v", "mpeg4", "-vtag", "XVID", "-c:a", "libmp3lame", "-f", "avi",
                            o});
         }},
        {"clip.avi",
         [](const QString& o) {
             return clip(o, {"-c:v", "mpeg4", "-vtag", "XVID", "-c:a", "libmp3lame", "-f", "avi"});
         }},
        {"pictures.avi",
         [](const QString& o) {
             // Only the picture source is given, so the file has no audio stream.
             return ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x180:rate=25:duration=2", "-c:v",
                            "mpeg4", "-f", "avi", o});
         }},
        {"clip.mpg",
         [](const QString& o) {
             return clip(o, {"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"});
         }},
        {"clip.wmv",
         [](const QString& o) {
             return clip(o, {"-c:v", "wmv2", "-c:a", "wmav2", "-f", "asf"});
         }},
        {"clip.vob",
         [](const QString& o) {
             return clip(o, {"-c:v", "mpeg2video", "-c:a", "ac3", "-f", "vob"});
         }},
    };
    return r;
}

// Serialises generation between test processes running side by side; a
// recipe that needs another file takes the lock it already holds.
class DirLock {
public:
    // depth_ is shared by every DirLock in the process. Only the outermost one opens the lock file
    // and waits on flock. A nested one, taken when a recipe fetches its source through path(),
    // only counts. A second open and flock in the same process would conflict with the first and
    // block forever. If the open fails, generation goes on unlocked.
    explicit DirLock(const QString& dir) {
        if (depth_++ == 0) {
            fd_ = ::open(QFile::encodeName(dir + "/.lock").constData(), O_CREAT | O_RDWR, 0600);
            if (fd_ >= 0)
                flock(fd_, LOCK_EX);
        }
    }
    ~DirLock() {
        // Only the outermost instance closes the descriptor, which releases the flock.
        if (--depth_ == 0 && fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    static inline int depth_ = 0;
    static inline int fd_ = -1;
};

} // namespace

// The first existence check skips locking for files already made. An unknown name aborts the run
// through qFatal. The check is repeated under the lock because another process may have finished
// the same file while this one waited.
QString path(const QString& name) {
    const QString dir = mediaDir();
    const QString file = dir + QLatin1Char('/') + name;
    if (QFileInfo::exists(file))
        return file;
    const auto it = recipes().find(name);
    if (it == recipes().end())
        qFatal("no recipe for test media %s", qPrintable(name));
    DirLock lock(dir);
    if (QFileInfo::exists(file))
        return file;
    // Made under a temporary name, so a half-written file is never used.
    const QString part = dir + QStringLiteral("/part-") + name;
    // The rename happens only after the recipe succeeds. A failed recipe or rename aborts the run
    // rather than returning a path to a missing file.
    if (!it->second(part) || !QFile::rename(part, file))
        qFatal("cannot generate test media %s", qPrintable(name));
    return file;
}

// Writes the 44-byte canonical PCM header, then the samples. The integers go out in host byte
// order, which is the WAV little-endian layout on little-endian hosts. Example: tone.wav has
// 264600 samples, so data = 529200 bytes, RIFF size = 529236, byte rate = 44100 * 2 * 2 = 176400
// and block align = 4. Only the final data write is checked.
bool writeWav(const QString& path, int rate, int channels, const std::vector<int16_t>& samples) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    f.write("RIFF");
    u32(36 + bytes);
    f.write("WAVEfmt ");
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(uint32_t(rate));
    u32(uint32_t(rate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    f.write("data");
    u32(bytes);
    return f.write(reinterpret_cast<const char*>(samples.data()), bytes) == bytes;
}

// done is always checked at least once. Between checks, events are processed for up to 5 ms, then
// the thread sleeps 1 ms. The result is false only once more than timeoutMs has passed with done
// still false.
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void spin(int ms) {
    // The condition never holds, so this processes events for the full ms.
    waitUntil([] { return false; }, ms);
}

int threadCount() {
    // One directory per thread under /proc/self/task.
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

int fdCount() {
    // QDir::System is included so that descriptors for pipes, sockets and devices count as well as
    // regular files.
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

SinkFactory MeterSink::factory() {
    // Each sink made is a fakesink synced to the clock, so it consumes in real time. It emits
    // handoff for every buffer, which is wired to onHandoff with this MeterSink as user data.
    return [this] {
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        g_object_set(sink, "sync", TRUE, "signal-handoffs", TRUE, nullptr);
        g_signal_connect(sink, "handoff", G_CALLBACK(&MeterSink::onHandoff), this);
        return sink;
    };
}

// Runs on the streaming thread. The format is copied out of the pad's current caps before they are
// released, because the string belongs to the caps. With no caps, or a buffer that cannot be
// mapped, nothing is counted. S16LE samples are scaled by 1/32768 and F32LE samples are used as
// they are. Any other format adds nothing. n counts interleaved samples of all channels. The sums
// are built before locking so the mutex is held only briefly.
void MeterSink::onHandoff(GstElement*, GstBuffer* buffer, GstPad* pad, gpointer self) {
    auto* meter = static_cast<MeterSink*>(self);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        return;
    const QByteArray format = gst_structure_get_string(gst_caps_get_structure(caps, 0), "format");
    gst_caps_unref(caps);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    double sum = 0.0;
    int64_t n = 0;
    if (format == "S16LE") {
        const auto* s = reinterpret_cast<const int16_t*>(map.data);
        n = int64_t(map.size / 2);
        for (int64_t i = 0; i < n; ++i)
            sum += (s[i] / 32768.0) * (s[i] / 32768.0);
    } else if (format == "F32LE") {
        const auto* s = reinterpret_cast<const float*>(map.data);
        n = int64_t(map.size / 4);
        for (int64_t i = 0; i < n; ++i)
            sum += double(s[i]) * s[i];
    }
    gst_buffer_unmap(buffer, &map);
    std::lock_guard lock(meter->mutex_);
    meter->sum_ += sum;
    meter->count_ += n;
}

void MeterSink::reset() {
    std::lock_guard lock(mutex_);
    sum_ = 0.0;
    count_ = 0;
}

double MeterSink::rms() const {
    std::lock_guard lock(mutex_);
    // Zero before anything arrives. Example: a sine peaking at 0.5 gives 0.5 / sqrt(2) ≈ 0.354.
    return count_ ? std::sqrt(sum_ / count_) : 0.0;
}

int64_t MeterSink::samples() const {
    std::lock_guard lock(mutex_);
    // Interleaved samples, so two per stereo frame.
    return count_;
}

int firstLoudFrame(const QByteArray& s16stereo) {
    const auto* s = reinterpret_cast<const int16_t*>(s16stereo.constData());
    // A frame is four bytes, and only its left sample, at the even index, is tested. A 30000 click
    // passes the 20000 threshold; a -6 dBFS tone, peaking near 16384, never does.
    for (int i = 0; i < s16stereo.size() / 4; ++i) {
        if (std::abs(s[2 * i]) > 20000)
            return i;
    }
    return -1;
}

double rms(const QByteArray& s16stereo) {
    const auto* s = reinterpret_cast<const int16_t*>(s16stereo.constData());
    // Both channels count; an odd trailing byte is ignored, and empty data gives 0.
    const int n = int(s16stereo.size() / 2);
    if (n == 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / n) / 32768.0;
}

} // namespace verbalux::testmedia
