#pragma once
// Media for the engine tests, generated on first use (tones and clicks written
// directly, the compressed formats made from them with ffmpeg) into a folder
// under the temporary directory that concurrent test processes share.

#include "platform/gst/GstSupport.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace verbalux::testmedia {

// Path of a named test file, generated if it is not there yet. Names:
//   tone.wav      3 s, 44100 Hz stereo, 1 kHz at -6 dBFS
//   tones.wav     3 s, 100 Hz, then 1 kHz, then 10 kHz, a second each, -6 dBFS
//   clicks.wav    4 s of silence with a 16-frame click at every whole second
//   cbr.mp3 vbr.mp3 mp2.mp2 vorbis.ogg wmav2.wma wmav1.wma   made from tone.wav / tones.wav
//   truncated.mp3 the first 40 % of cbr.mp3;  text.mp3 a text file;  empty.mp3 no bytes
//   clip.avi clip.mpg clip.wmv clip.vob   2 s of 320x180 test picture at 25 fps with a tone
//   long.wav long.mp3   40 s of 440 Hz at -6 dBFS;  long.avi  40 s of picture with a 440 Hz tone
QString path(const QString& name);

// Writes interleaved 16-bit PCM as a WAV file.
bool writeWav(const QString& path, int rate, int channels, const std::vector<int16_t>& samples);

// Runs the event loop until `done` holds or `timeoutMs` passed; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);
// Runs the event loop for `ms`.
void spin(int ms);

// Threads and open file descriptors of this process.
int threadCount();
int fdCount();

// A real-time fake sink that measures the level of the sound reaching it
// (16-bit or float samples). Must outlive the pipelines it feeds.
class MeterSink {
public:
    SinkFactory factory();
    void reset();
    // RMS of what arrived since the last reset, as a fraction of full scale.
    double rms() const;
    int64_t samples() const;

private:
    static void onHandoff(GstElement*, GstBuffer* buffer, GstPad* pad, gpointer self);
    mutable std::mutex mutex_;
    double sum_ = 0.0;
    int64_t count_ = 0;
};

// Index of the first frame of 16-bit stereo data whose left sample is loud, or -1.
int firstLoudFrame(const QByteArray& s16stereo);

// Root of the sample data: RMS of 16-bit stereo bytes, as a fraction of full scale.
double rms(const QByteArray& s16stereo);

} // namespace verbalux::testmedia
