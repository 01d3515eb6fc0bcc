#pragma once
// A small tmpfs mounted on an empty folder, for a disk that fills up: only
// root may mount one, so a test without it is skipped, saying why.

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace verbalux::testsupport {

class TmpfsMount {
public:
    // Mounts `bytes` of tmpfs on `folder`; why not when it could not.
    std::string mount(const QString& folder, qint64 bytes) {
        if (::geteuid() != 0)
            return "a small tmpfs for a full disk needs root (run the tests as root)";
        const QByteArray where = folder.toLocal8Bit();
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, options.c_str()) != 0)
            return std::string("cannot mount a tmpfs on ") + where.constData() + ": " +
                   std::strerror(errno);
        mounted_ = where;
        return {};
    }
    ~TmpfsMount() {
        if (!mounted_.isEmpty())
            ::umount2(mounted_.constData(), MNT_DETACH);
    }

private:
    QByteArray mounted_;
};

// Fills the file system of `folder` with a file of its own, then frees
// `freePages` pages of it again: the writes that follow find that much room.
inline bool FillLeaving(const QString& folder, int freePages) {
    const QByteArray name = (folder + QStringLiteral("/filler")).toLocal8Bit();
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    static const char page[4096] = {};
    off_t size = 0;
    for (;;) {
        const ssize_t n = ::write(fd, page, sizeof page);
        if (n <= 0)
            break;
        size += n;
    }
    const bool full = errno == ENOSPC;
    const off_t keep = size - off_t(freePages) * off_t(sizeof page);
    const bool freed = ::ftruncate(fd, keep > 0 ? keep : 0) == 0;
    ::close(fd);
    return full && freed;
}

} // namespace verbalux::testsupport
