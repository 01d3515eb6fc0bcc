/*
 * Starts a private PulseAudio server, or PipeWire with its PulseAudio service, in a temporary
 * folder as a forked process-group leader. It points this process's PulseAudio clients at that
 * server's socket through environment variables, then polls with pactl until a null sink named
 * "out" answers; kill() ends the whole group at once. MonitorRecorder decodes out.monitor through
 * a GStreamer pipeline into an appsink whose callback appends one RMS level per buffer, with its
 * arrival time, under a mutex that the query methods also take. The recorder's pulsesrc is a
 * PulseAudio client, so it reaches the server through the PULSE_SERVER that start() sets, and the
 * server must be started first.
 */
#include "SoundServer.h"

#include "platform/gst/GstEngineCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace verbalux::sound {

namespace {

// The total time start() polls for the server before it gives up and reports the tail of the
// server's log.
constexpr int kStartTimeoutMs = 15000;

// PipeWire also needs dbus-run-session, which gives pipewire, wireplumber and pipewire-pulse a
// private session bus. Both kinds need pactl, which start() uses to probe the server.
QStringList ProgramsOf(ServerKind kind) {
    if (kind == ServerKind::PulseAudio)
        return {QStringLiteral("pulseaudio"), QStringLiteral("pactl")};
    return {QStringLiteral("pipewire"), QStringLiteral("pipewire-pulse"),
            QStringLiteral("wireplumber"), QStringLiteral("dbus-run-session"),
            QStringLiteral("pactl")};
}

} // namespace

const char* KindName(ServerKind kind) {
    return kind == ServerKind::PulseAudio ? "PulseAudio" : "PipeWire";
}

// Looks each program up on PATH; an empty result means every program was found.
QStringList MissingPrograms(ServerKind kind) {
    QStringList missing;
    for (const QString& p : ProgramsOf(kind))
        if (QStandardPaths::findExecutable(p).isEmpty())
            missing << p;
    return missing;
}

SoundServer::SoundServer(ServerKind kind) : kind_(kind) {}

SoundServer::~SoundServer() {
    kill();
}

// pactl's output is merged and never read. The result is true only for a normal exit with code 0
// within timeoutMs; on a timeout pactl is killed and reaped, so no client outlives the call.
bool SoundServer::runClient(const QStringList& arguments, int timeoutMs) const {
    QProcess pactl;
    pactl.setProgram(QStringLiteral("pactl"));
    pactl.setArguments(arguments);
    pactl.setProcessChannelMode(QProcess::MergedChannels);
    pactl.start();
    if (!pactl.waitForFinished(timeoutMs)) {
        pactl.kill();
        pactl.waitForFinished();
        return false;
    }
    return pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

// The server counts as up when `pactl list sinks short` lists a sink whose tab-separated name
// column is exactly "out". A sink called "output" would not match "\tout\t".
bool SoundServer::answers() const {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("sinks"), QStringLiteral("short")});
    if (!pactl.waitForFinished(3000)) {
        pactl.kill();
        pactl.waitForFinished();
        return false;
    }
    return pactl.exitCode() == 0 && pactl.readAllStandardOutput().contains("\tout\t");
}

bool SoundServer::start() {
    const QStringList missing = MissingPrograms(kind_);
    if (!missing.isEmpty()) {
        why_ = QStringLiteral("missing program(s): ") + missing.join(QLatin1Char(' ')) +
               QStringLiteral(" (make deps installs them)");
        return false;
    }
    // dir_ holds the run folder, the home folder, client.conf and the log, so none of the server's
    // files land outside it.
    if (!dir_.isValid()) {
        why_ = QStringLiteral("no temporary folder");
        return false;
    }
    const QString run = dir_.path() + QStringLiteral("/run");
    const QString home = dir_.path() + QStringLiteral("/home");
    QDir().mkpath(run);
    QDir().mkpath(home);
    // The child uses this folder as XDG_RUNTIME_DIR, and the XDG base directory rules ask for that
    // folder to be private to its owner (0700).
    QFile::setPermissions(run,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // run/pulse/native is where clients and pipewire-pulse look under XDG_RUNTIME_DIR by default.
    // PipeWire is not told this path, so it must match that default.
    const QString socket = run + QStringLiteral("/pulse/native");
    // This process's clients reach the private server only, and a client
    // that loses it does not start another.
    const QString clientConf = dir_.path() + QStringLiteral("/client.conf");
    QFile conf(clientConf);
    if (!conf.open(QIODevice::WriteOnly) || conf.write("autospawn = no\n") < 0) {
        why_ = QStringLiteral("cannot write ") + clientConf;
        return false;
    }
    conf.close();
    // Set in the parent before the fork. The child removes PULSE_SERVER again, so only this
    // process and its clients, including the recorder, see it.
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    qputenv("PULSE_CLIENTCONFIG", clientConf.toUtf8());

    QByteArray script;
    if (kind_ == ServerKind::PulseAudio) {
        // The pulse folder is created for the socket the server is told to open. -n skips the
        // default configuration, so only the anonymous unix protocol and the null sink "out" get
        // loaded.
        QDir().mkpath(run + QStringLiteral("/pulse"));
        script = "exec pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no "
                 "--log-target=stderr -L 'module-native-protocol-unix auth-anonymous=1 socket=" +
                 socket.toUtf8() + "' -L 'module-null-sink sink_name=out'";
    } else {
        // wireplumber and pipewire-pulse start 0.3 s after pipewire, and `wait` keeps the shell,
        // and with it the bus session, alive as long as they run. The null sink is loaded later
        // through pactl.
        script = "exec dbus-run-session -- sh -c 'pipewire & sleep 0.3; wireplumber & "
                 "pipewire-pulse & wait'";
    }
    // The log path is built before the fork, so the child only joins bytes it already has.
    const QByteArray log = (dir_.path() + QStringLiteral("/server.log")).toUtf8();
    const pid_t pid = fork();
    if (pid < 0) {
        why_ = QStringLiteral("fork failed");
        return false;
    }
    if (pid == 0) {
        // After setsid, the child's pid also names its process group. kill() signals that group
        // with -pid_, and every process the shell starts stays in it.
        setsid();
        // A test that dies (a crash, a timeout) takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // These variables are set only in the child, so the server keeps its runtime, config and
        // state files inside the temporary folder.
        setenv("XDG_RUNTIME_DIR", run.toUtf8().constData(), 1);
        setenv("HOME", home.toUtf8().constData(), 1);
        setenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8().constData(), 1);
        setenv("XDG_STATE_HOME", (home + QStringLiteral("/.state")).toUtf8().constData(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("PULSE_SERVER");
        unsetenv("DISPLAY");
        // `exec >log 2>&1` sends the output of the shell and everything it starts to the log; the
        // script's own exec then replaces the shell.
        const QByteArray redirect = "exec >" + log + " 2>&1; " + script;
        execl("/bin/sh", "sh", "-c", redirect.constData(), static_cast<char*>(nullptr));
        // This is reached only when execl fails. _exit skips the exit handlers that the child
        // copied from the parent.
        _exit(127);
    }
    pid_ = pid;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    bool up = false;
    // Each round waits 100 ms. If the child has already exited, waitpid reaps it and pid_ is
    // cleared, so a later kill() does not signal a group that is gone; `up` then stays false.
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = 0;
            break;
        }
        // If the socket, `pactl info` or the sink load fails, this round sleeps and the whole
        // check repeats. Once all three succeed, the loop below waits up to 50 × 100 ms = 5 s for
        // answers().
        if (kind_ == ServerKind::PipeWire && QFile::exists(socket) &&
            runClient({QStringLiteral("info")}, 3000) &&
            runClient({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                       QStringLiteral("sink_name=out")},
                      5000)) {
            // The sink exists once the session manager has seen it.
            for (int i = 0; i < 50 && !answers(); ++i)
                QThread::msleep(100);
            // Making "out" the default sends streams that name no sink into it.
            up = runClient({QStringLiteral("set-default-sink"), QStringLiteral("out")}, 3000) &&
                 answers();
            break;
        }
        // PulseAudio loads the null sink from its command line, so the socket plus answers() is
        // enough.
        if (kind_ == ServerKind::PulseAudio && QFile::exists(socket) && answers()) {
            up = true;
            break;
        }
        QThread::msleep(100);
    }
    // The last 600 bytes of the log go into why_. If the child has already exited, pid_ is 0 and
    // kill() returns at once.
    if (!up) {
        QFile f(QString::fromUtf8(log));
        f.open(QIODevice::ReadOnly);
        why_ = QStringLiteral("%1 did not come up: %2")
                   .arg(QLatin1String(KindName(kind_)), QString::fromUtf8(f.readAll().right(600)));
        kill();
        return false;
    }
    return true;
}

// A negative pid signals the whole group. SIGKILL cannot be caught, so nothing shuts down cleanly.
// A second call returns at once because pid_ is 0.
void SoundServer::kill() {
    if (pid_ <= 0)
        return;
    ::kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    // The rest of the group (the bus, the session manager) goes too.
    QThread::msleep(50);
}

MonitorRecorder::MonitorRecorder() = default;

MonitorRecorder::~MonitorRecorder() {
    stop();
}

// Calling stop() first lets start() be called again, replacing the old pipeline. With latency-time
// 10000 µs, each buffer holds about 10 ms: 441 frames × 2 channels = 882 samples at 44.1 kHz.
bool MonitorRecorder::start(QString* why) {
    stop();
    CheckGstEngine(); // initialises GStreamer
    GError* error = nullptr;
    pipeline_ = gst_parse_launch(
        "pulsesrc device=out.monitor buffer-time=40000 latency-time=10000 ! audioconvert ! "
        "audio/x-raw,format=S16LE,channels=2,rate=44100 ! appsink name=tap emit-signals=true "
        "sync=false",
        &error);
    // gst_parse_launch can return a pipeline together with an error. Any error is treated as a
    // failure here, and the partial pipeline is released.
    if (error) {
        if (why)
            *why = QString::fromUtf8(error->message);
        g_error_free(error);
        if (pipeline_)
            gst_object_unref(pipeline_);
        pipeline_ = nullptr;
        return false;
    }
    // gst_bin_get_by_name returns a new reference, which is dropped once the signal is connected;
    // the pipeline keeps the element.
    GstElement* tap = gst_bin_get_by_name(GST_BIN(pipeline_), "tap");
    g_signal_connect(tap, "new-sample", G_CALLBACK(&MonitorRecorder::onSample), this);
    gst_object_unref(tap);
    // set_state may finish asynchronously, so get_state waits up to 5 s for it. A failure in
    // either call tears the pipeline down.
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE ||
        gst_element_get_state(pipeline_, nullptr, nullptr, 5 * GST_SECOND) ==
            GST_STATE_CHANGE_FAILURE) {
        if (why)
            *why = QStringLiteral("the monitor cannot be recorded");
        stop();
        return false;
    }
    return true;
}

void MonitorRecorder::stop() {
    if (!pipeline_)
        return;
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
    pipeline_ = nullptr;
}

// Runs on GStreamer's streaming thread. `now` is taken before the pull, so the arithmetic does not
// delay the timestamp. The RMS covers the interleaved samples of both channels, scaled by 32768.
// For example, a full-scale sine gives about 0.707, and one at -6 dBFS gives about 0.354.
GstFlowReturn MonitorRecorder::onSample(GstElement* sink, gpointer data) {
    auto* self = static_cast<MonitorRecorder*>(data);
    const auto now = Clock::now();
    GstSample* sample = nullptr;
    g_signal_emit_by_name(sink, "pull-sample", &sample);
    // Returning OK without a sample keeps the pipeline running.
    if (!sample)
        return GST_FLOW_OK;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const auto* s = reinterpret_cast<const int16_t*>(map.data);
        const size_t n = map.size / 2;
        double sum = 0;
        for (size_t i = 0; i < n; ++i)
            sum += double(s[i]) * s[i];
        const double rms = n ? std::sqrt(sum / n) / 32768.0 : 0.0;
        gst_buffer_unmap(buffer, &map);
        // Only the push is locked, so readers wait just that long.
        std::lock_guard lock(self->mutex_);
        self->chunks_.push_back({now, rms});
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// Returns a copy made under the lock, so the caller can walk it while samples keep arriving.
std::vector<MonitorRecorder::Chunk> MonitorRecorder::chunks() const {
    std::lock_guard lock(mutex_);
    return chunks_;
}

// Both tests are strict: `at` must be after `since`, and `rms` above `threshold`. The first match
// in list order is returned.
std::optional<MonitorRecorder::Clock::time_point>
MonitorRecorder::firstSoundAfter(Clock::time_point since, double threshold) const {
    std::lock_guard lock(mutex_);
    for (const Chunk& c : chunks_)
        if (c.at > since && c.rms > threshold)
            return c.at;
    return std::nullopt;
}

// The range is half-open, [from, to). The result is the plain mean of the chunk levels; for
// example, chunks of 0.3 and 0.4 give 0.35. With no chunk in range it returns 0, the same as
// silence.
double MonitorRecorder::levelBetween(Clock::time_point from, Clock::time_point to) const {
    std::lock_guard lock(mutex_);
    double sum = 0;
    int n = 0;
    for (const Chunk& c : chunks_)
        if (c.at >= from && c.at < to) {
            sum += c.rms;
            ++n;
        }
    return n ? sum / n : 0.0;
}

} // namespace verbalux::sound
