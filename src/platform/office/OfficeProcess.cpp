#include "platform/office/OfficeProcess.h"
#include "platform/office/OfficeEnvironment.h"

#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace verbalux::office {

namespace {

constexpr int kProfileSlots = 8;
const char* const kProfileLockName = "verbalux.lock";
const char* const kPidFileName = "verbalux-office.pid";

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The client side of UNO, bootstrapped once per process from the installed
// office's own settings.
Reference<css::uno::XComponentContext> localContext() {
    static std::mutex mutex;
    static Reference<css::uno::XComponentContext> context;
    std::lock_guard<std::mutex> lock(mutex);
    if (!context.is()) {
        setenv("URE_BOOTSTRAP",
               "vnd.sun.star.pathname:" VERBALUX_OFFICE_PROGRAM_DIR "/fundamentalrc", 1);
        context =
            guarded("bootstrap", [] { return cppu::defaultBootstrap_InitialComponentContext(); });
    }
    return context;
}

// major.minor of the installed office, as its start-up records it in a profile.
QString installedVersion() {
    QFile f(QStringLiteral(VERBALUX_OFFICE_PROGRAM_DIR "/../share/registry/main.xcd"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression re(
        QStringLiteral(R"(<prop oor:name="ooSetupVersion">\s*<value>([0-9.]+)</value>)"));
    const auto m = re.match(QString::fromUtf8(f.readAll()));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString item(const char* path, const char* name, const QString& value) {
    return QStringLiteral("<item oor:path=\"%1\"><prop oor:name=\"%2\" oor:op=\"fuse\">"
                          "<value>%3</value></prop></item>\n")
        .arg(QLatin1String(path), QLatin1String(name), value);
}

struct ProcessInfo {
    pid_t pid = 0;
    pid_t group = -1;
    char state = 0;
    unsigned long long cpuTicks = 0; // user + system
};

// A process's group, state and processor time, from /proc; group -1 when it
// is gone.
ProcessInfo processInfo(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    const auto close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // After the name: state, ppid, pgrp, ..., utime (14th field of the
    // line, 12th after the name), stime.
    if (fields.size() < 13 || fields[0].isEmpty())
        return {};
    return {pid, static_cast<pid_t>(fields[2].toLongLong()), fields[0][0],
            fields[11].toULongLong() + fields[12].toULongLong()};
}

bool commandLineHas(pid_t pid, const QByteArray& argument) {
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> args = f.readAll().split('\0');
    return args.contains(argument);
}

// The running (not yet ended) processes of a group.
std::vector<ProcessInfo> groupMembers(pid_t group) {
    std::vector<ProcessInfo> members;
    const auto entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& e : entries) {
        bool numeric = false;
        const pid_t pid = static_cast<pid_t>(e.toLongLong(&numeric));
        if (!numeric)
            continue;
        const ProcessInfo info = processInfo(pid);
        if (info.group == group && info.state != 'Z')
            members.push_back(info);
    }
    return members;
}

} // namespace

OfficeProcess::OfficeProcess(const OfficeOptions& options) {
    // The link writes to a pipe that the office closes whenever it ends: such
    // a write must fail as a call to an ended office does, not end this
    // program with SIGPIPE. (The office itself starts with the default.)
    ::signal(SIGPIPE, SIG_IGN);
    takeProfile(options.profileDir);
    try {
        endStaleInstance();
        seedProfile(profileDir_);
        spawn(options);
        connect(options);
    } catch (...) {
        if (group_)
            kill();
        ::close(lockFd_);
        throw;
    }
}

OfficeProcess::~OfficeProcess() {
    if (group_)
        stop(2000);
    desktop_.clear();
    context_.clear();
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

void OfficeProcess::takeProfile(const QString& configured) {
    QString base = configured;
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
               QStringLiteral("/verbalux/office-profile");
    base = QFileInfo(base).absoluteFilePath();
    for (int slot = 1; slot <= kProfileSlots; ++slot) {
        const QString dir = slot == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(slot);
        if (!QDir().mkpath(dir))
            throw WordError("cannot create the office profile folder " + dir.toStdString());
        ::chmod(QFile::encodeName(dir).constData(), 0700);
        const QByteArray lockPath = QFile::encodeName(dir + QLatin1Char('/') + kProfileLockName);
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            throw WordError("cannot open " + lockPath.toStdString());
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lockFd_ = fd;
            profileDir_ = dir;
            profileUrl_ = QUrl::fromLocalFile(dir).toString(QUrl::FullyEncoded);
            pidFile_ = dir + QLatin1Char('/') + kPidFileName;
            return;
        }
        ::close(fd);
    }
    throw WordError("every office profile is in use by another running instance");
}

// An office recorded in the pid file outlived the run that started it (we
// hold the profile's lock, so that run is over). End it, but only if its
// command line shows it is ours: the number may belong to another process by now.
void OfficeProcess::endStaleInstance() {
    QFile f(pidFile_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const pid_t group = static_cast<pid_t>(f.readAll().trimmed().toLongLong());
    f.close();
    if (group > 1) {
        const QByteArray ours = "-env:UserInstallation=" + profileUrl_.toUtf8();
        const auto members = groupMembers(group);
        const bool found = std::any_of(members.begin(), members.end(), [&](const ProcessInfo& p) {
            return commandLineHas(p.pid, ours);
        });
        if (found) {
            ::kill(-group, SIGTERM);
            for (int i = 0; i < 100 && !groupMembers(group).empty(); ++i)
                sleepMs(20);
            ::kill(-group, SIGKILL);
            for (int i = 0; i < 50 && !groupMembers(group).empty(); ++i)
                sleepMs(20);
        }
    }
    QFile::remove(pidFile_);
}

void OfficeProcess::seedProfile(const QString& profileDir) {
    const QString path = profileDir + QStringLiteral("/user/registrymodifications.xcu");
    {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) &&
            existing.readAll().contains("IsSelectionInReadonly"))
            return;
    }
    QDir().mkpath(profileDir + QStringLiteral("/user"));
    QString items;
    const QString version = installedVersion();
    // With the last version recorded, the office skips its slow first start.
    if (!version.isEmpty())
        items += item("/org.openoffice.Setup/Product", "ooSetupLastVersion", version);
    items +=
        item("/org.openoffice.Setup/Office", "FirstStartWizardCompleted", QStringLiteral("true"));
    // The caret stays visible in a document opened read-only.
    items += item("/org.openoffice.Office.Common/Accessibility", "IsSelectionInReadonly",
                  QStringLiteral("true"));
    items += item("/org.openoffice.Office.Common/Misc", "ShowTipOfTheDay", QStringLiteral("false"));
    // Every highlight is its own undo step; keep enough of them.
    items += item("/org.openoffice.Office.Common/Undo", "Steps", QStringLiteral("1000"));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw WordError("cannot write " + path.toStdString());
    out.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
              "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n");
    out.write(items.toUtf8());
    out.write("</oor:items>\n");
    if (!out.commit())
        throw WordError("cannot write " + path.toStdString());
}

void OfficeProcess::spawn(const OfficeOptions& options) {
    QString program = options.program;
    if (program.isEmpty()) {
        program = QStringLiteral(VERBALUX_OFFICE_PROGRAM_DIR "/soffice");
        if (!QFileInfo(program).isExecutable())
            program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    }
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        throw WordError("LibreOffice is not installed");

    pipeName_ = QStringLiteral("verbalux-%1-%2")
                    .arg(::getpid())
                    .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    std::vector<QByteArray> args = {
        QFile::encodeName(program),
        "-env:UserInstallation=" + profileUrl_.toUtf8(),
        "--accept=pipe,name=" + pipeName_.toUtf8() + ";urp;StarOffice.ComponentContext",
        "--norestore",
        "--nologo",
        "--nodefault",
        "--nolockcheck",
    };
    if (options.headless)
        args.emplace_back("--headless");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Its own process group, so that the office and its helpers end together.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                        POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    std::vector<QByteArray> current;
    for (char** e = environ; e && *e; ++e)
        current.emplace_back(*e);
    std::vector<QByteArray> environment = OfficeEnvironment(current, options.headless);
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const int rc = ::posix_spawn(&pid, argv[0], &files, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0)
        throw WordError("cannot start LibreOffice: " + std::string(std::strerror(rc)));
    {
        std::lock_guard<std::mutex> lock(groupMutex_);
        group_ = pid;
    }

    QSaveFile pidFile(pidFile_);
    if (pidFile.open(QIODevice::WriteOnly)) {
        pidFile.write(QByteArray::number(static_cast<qlonglong>(group_)) + '\n');
        pidFile.commit();
    }
}

void OfficeProcess::connect(const OfficeOptions& options) {
    const auto local = localContext();
    const auto resolver = guarded("connect", [&] {
        return Reference<css::bridge::XUnoUrlResolver>(
            local->getServiceManager()->createInstanceWithContext(
                ascii("com.sun.star.bridge.UnoUrlResolver"), local),
            UNO_QUERY_THROW);
    });
    const auto url = toOUString(
        QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipeName_));
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options.startTimeoutMs);
    Reference<css::uno::XInterface> remote;
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(group_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == group_)
            throw WordError("LibreOffice ended during its start");
        try {
            remote = resolver->resolve(url);
            break;
        } catch (const css::connection::NoConnectException&) {
        } catch (const css::uno::Exception& e) {
            throw WordError("cannot reach LibreOffice: " + toUtf8(e.Message));
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw WordError("LibreOffice did not answer in time");
        sleepMs(50);
    }
    guarded("connect", [&] {
        context_.set(remote, UNO_QUERY_THROW);
        desktop_.set(context_->getServiceManager()->createInstanceWithContext(
                         ascii("com.sun.star.frame.Desktop"), context_),
                     UNO_QUERY_THROW);
    });
}

bool OfficeProcess::waitForExit(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        siginfo_t info{};
        const int rc =
            ::waitid(P_PID, static_cast<id_t>(group_), &info, WEXITED | WNOHANG | WNOWAIT);
        if ((rc == 0 && info.si_pid == group_) || (rc < 0 && errno == ECHILD))
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        sleepMs(5);
    }
}

// The leader has ended (or is being killed): sweep what is left of its group
// while the unreaped leader still holds the group's number, then reap it.
void OfficeProcess::reap() {
    ::kill(-group_, SIGKILL);
    // A killed process takes a moment to end, a large one on a busy machine
    // longer: the office counts as gone, and its profile as free for the
    // next start, once no member of its group runs any more (2 s at most).
    for (int i = 0; i < 200; ++i) {
        const auto members = groupMembers(group_);
        if (std::none_of(members.begin(), members.end(),
                         [this](const ProcessInfo& p) { return p.pid != group_; }))
            break;
        sleepMs(10);
    }
    while (::waitpid(group_, nullptr, 0) < 0 && errno == EINTR) {
    }
    {
        std::lock_guard<std::mutex> lock(groupMutex_);
        group_ = 0;
    }
    QFile::remove(pidFile_);
}

// Until reap() collects the leader, its number (and the group's) cannot be
// given to another process; reap() clears group_ under the same lock.
void OfficeProcess::killGroup() {
    std::lock_guard<std::mutex> lock(groupMutex_);
    if (group_)
        ::kill(-group_, SIGKILL);
}

bool OfficeProcess::working() {
    pid_t group = 0;
    {
        std::lock_guard<std::mutex> lock(groupMutex_);
        group = group_;
    }
    if (!group)
        return false;
    unsigned long long ticks = 0;
    bool stopped = false;
    for (const ProcessInfo& p : groupMembers(group)) {
        ticks += p.cpuTicks;
        stopped = stopped || p.state == 'T' || p.state == 't';
    }
    const bool advanced = ticks > lastCpuTicks_;
    lastCpuTicks_ = ticks;
    return advanced && !stopped;
}

std::string OfficeProcess::describe() {
    pid_t group = 0;
    {
        std::lock_guard<std::mutex> lock(groupMutex_);
        group = group_;
    }
    std::string text;
    for (const ProcessInfo& p : group ? groupMembers(group) : std::vector<ProcessInfo>{}) {
        QFile wchan(QStringLiteral("/proc/%1/wchan").arg(p.pid));
        const QByteArray waits = wchan.open(QIODevice::ReadOnly) ? wchan.readAll() : QByteArray();
        text += std::to_string(p.pid) + ' ' + p.state + ' ' + std::to_string(p.cpuTicks) + ' ' +
                waits.toStdString() + "; ";
    }
    return text;
}

void OfficeProcess::stop(int boundMs) {
    if (!group_)
        return;
    // terminate() can block behind a modal dialog of the office; it runs on a
    // thread of its own and fails as soon as the process is gone.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread terminator([desktop = desktop_, done] {
        try {
            if (desktop.is())
                desktop->terminate();
        } catch (...) {
        }
        done->store(true);
    });
    waitForExit(boundMs);
    reap();
    for (int i = 0; i < 400 && !done->load(); ++i)
        sleepMs(5);
    if (done->load())
        terminator.join();
    else
        terminator.detach();
}

bool OfficeProcess::ended() {
    return !group_ || waitForExit(0);
}

void OfficeProcess::kill() {
    if (group_)
        reap();
}

} // namespace verbalux::office
