#pragma once
// One bar per user and display: the first start of the program listens on a
// local socket; a later start hands its files to it and ends.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace verbalux {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket of this user on this display, in the runtime folder.
    static QString DefaultName();

    explicit SingleInstance(QString name = DefaultName());

    // When another instance listens: gives it the files (absolute paths) and
    // returns true once it confirmed. False when none answers.
    bool handOver(const QStringList& files, int timeoutMs = 5000);

    // Listens for later starts; each one's files reach `onFiles` on this
    // thread (an empty list: the program was started again without files).
    // False when the socket cannot be made.
    bool listen(std::function<void(const QStringList&)> onFiles);

    QString name() const { return name_; }

private:
    QString name_;
    QLocalServer server_;
    std::function<void(const QStringList&)> onFiles_;
};

} // namespace verbalux
