/*
 * Keeps one running instance per user and display through a named local socket. handOver sends a
 * file list as a QDataStream-encoded QStringList and waits for a one-byte confirmation. listen
 * makes this object the server, which answers each complete list with that byte and passes the
 * list to onFiles.
 */
#include "platform/qt/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace verbalux {

namespace {

constexpr char kConfirm = '1';

} // namespace

QString SingleInstance::DefaultName() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QString display = qEnvironmentVariable("DISPLAY");
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Includes the user id and the display, with slashes replaced so DISPLAY cannot add folders to
    // the path; uid 1000 on ":0" gives ".../verbalux-1000-:0".
    return dir + QStringLiteral("/verbalux-%1-%2").arg(getuid()).arg(display);
}

SingleInstance::SingleInstance(QString name) : name_(std::move(name)) {}

bool SingleInstance::handOver(const QStringList& files, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QStringList absolute;
    for (const QString& f : files)
        absolute << QFileInfo(f).absoluteFilePath();
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << absolute;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Waits for the one-byte answer, and each wait gets the full timeout again.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kConfirm;
}

bool SingleInstance::listen(std::function<void(const QStringList&)> onFiles) {
    onFiles_ = std::move(onFiles);
    // UserAccessOption limits the socket to the same user.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name_)) {
        // A socket left by a program that ended without closing it.
        if (server_.serverError() != QAbstractSocket::AddressInUseError)
            return false;
        QLocalSocket probe;
        probe.connectToServer(name_);
        if (probe.waitForConnected(1000))
            return false;
        QLocalServer::removeServer(name_);
        if (!server_.listen(name_))
            return false;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                QDataStream in(socket);
                // The transaction rolls back on a partial list, so the bytes stay buffered until a
                // later readyRead completes it.
                in.startTransaction();
                QStringList files;
                in >> files;
                if (!in.commitTransaction())
                    return; // more to come
                // The confirmation is sent before onFiles runs, so the sending start need not wait
                // for the files to be handled.
                socket->putChar(kConfirm);
                socket->flush();
                if (onFiles_)
                    onFiles_(files);
            });
        }
    });
    return true;
}

} // namespace verbalux
