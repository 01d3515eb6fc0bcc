// The update check against a real HTTP server on the loopback interface.

#include "platform/qt/QtUpdater.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace verbalux;

namespace {

// Answers every request with one fixed response.
class InfoServer {
public:
    // Listens on the loopback address with no port given, so the system picks a free one, which
    // address() reads back; each pending connection is handed to serve() as it arrives.
    InfoServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
    }
    // The path here is the one WaitsForItsDelayThenFetchesTheConfiguredFile expects to see in the
    // request line.
    QString address() const {
        return QStringLiteral("http://127.0.0.1:%1/Update/Verbalux/Update.inf")
            .arg(server_.serverPort());
    }

    // Tests set status and body before a check starts; requests counts complete request headers
    // and lastRequest keeps the raw text of the latest one.
    QByteArray status = "200 OK";
    QByteArray body;
    int requests = 0;
    QByteArray lastRequest;

private:
    void serve(QTcpSocket* socket) {
        // Bytes for one connection pile up in a buffer the lambda shares, because a request may
        // arrive across several readyRead signals.
        auto received = std::make_shared<QByteArray>();
        // The socket is deleted once the client has gone, which follows the Connection: close
        // response.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            *received += socket->readAll();
            // A request counts as soon as the blank line ending its headers has arrived; nothing
            // after the headers is waited for.
            if (!received->contains("\r\n\r\n"))
                return;
            ++requests;
            lastRequest = *received;
            // Content-Length is the body's byte count, so an empty body from the 404 case sends a
            // length of 0.
            socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\n" +
                          "Content-Length: " + QByteArray::number(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body);
            // Closing after the write means each connection carries one request and one response.
            socket->disconnectFromHost();
        });
    }
    QTcpServer server_;
};

// What one check did: its final state plus the hook calls the updater made, each list in call
// order.
struct Outcome {
    UpdateCheck state = UpdateCheck::NotStarted;
    QStringList asked;  // versions offered to the user
    QStringList events; // begin, later, aborted in order
    QList<QUrl> opened; // addresses handed to the browser
};

// How the fake user and browser answer, and how long the check waits before it starts.
struct Answers {
    bool accept = true;
    bool browserOpens = true;
    int delayMs = 0;
};

Outcome Check(const QString& address, Answers answers = {},
              const QString& ourVersion = QStringLiteral("2.7.2.0")) {
    Outcome out;
    bool finished = false;
    QtUpdater updater;
    updater.ask = [&](const QString& version) {
        out.asked << version;
        return answers.accept;
    };
    updater.openDownload = [&](const QUrl& url) {
        out.opened << url;
        return answers.browserOpens;
    };
    updater.onBeginUpgrade = [&] { out.events << QStringLiteral("begin"); };
    updater.onLaterUpgrade = [&] { out.events << QStringLiteral("later"); };
    updater.onAborted = [&] { out.events << QStringLiteral("aborted"); };
    updater.onFinished = [&](UpdateCheck) { finished = true; };
    // Five seconds for the request, half of the ten second wait below.
    updater.setTimeoutMs(5000);
    updater.configure(ourVersion, address);
    updater.startAutomaticCheck(answers.delayMs);
    // qWaitFor spins the event loop, which both InfoServer and the updater need in this single
    // thread; the address is printed if the wait runs out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000)) << qPrintable(address);
    out.state = updater.state();
    return out;
}

const QByteArray kNewer = "version=2.8.0.0\ndownload=https://example.org/verbalux-2.8.tar.gz\n";

} // namespace

TEST(UpdateVersions, ComparedNumberByNumber) {
    struct Case {
        const char* a;
        const char* b;
        std::optional<int> order;
    };
    const Case cases[] = {
        {"2.8.0.0", "2.7.2.0", 1},   {"2.7.2.0", "2.7.2.0", 0},  {"2.7.2", "2.7.2.0", 0},
        {"2.10", "2.9.9.9", 1},      {"1.0.0.0", "2.7.2.0", -1}, {" 2.7.2.0 ", "2.7.2.0", 0},
        {"2.7.2.0", "10.1.0.0", -1}, {"2.x", "1", std::nullopt}, {"", "1", std::nullopt},
        {"2..1", "1", std::nullopt}, {"-1", "1", std::nullopt},  {"2.7", "2,7", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto order = CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        EXPECT_EQ(order.has_value(), c.order.has_value()) << c.a << " vs " << c.b;
        if (order && c.order) {
            // Only the sign of the result is checked, so any positive or negative size passes.
            EXPECT_EQ(*order > 0 ? 1 : *order < 0 ? -1 : 0, *c.order) << c.a << " vs " << c.b;
        }
    }
}

// The good file shows keys matched without regard to case, spaces around '=' trimmed, and comment,
// section, blank and unknown lines passed over. The bad ones need both keys, a version of numbers
// only, and an absolute http or https address with a host.
TEST(UpdateInfoFile, NeedsAVersionAndAWebDownloadAddress) {
    const auto good = ParseUpdateInfo("; Verbalux\r\n[update]\r\nVersion = 2.8.0.0\r\n"
                                      "# mirror below\r\n\r\nDOWNLOAD=http://example.org/v\r\n"
                                      "notes=faster\r\n");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->version, QLatin1String("2.8.0.0"));
    EXPECT_EQ(good->download, QUrl(QStringLiteral("http://example.org/v")));

    const char* bad[] = {
        "",
        "<html><body>Not here</body></html>",
        "version=2.8.0.0\n",
        "download=https://example.org/v\n",
        "version=2.8 beta\ndownload=https://example.org/v\n",
        "version=2.8.0.0\ndownload=file:///usr/bin/xterm\n",
        "version=2.8.0.0\ndownload=javascript:alert(1)\n",
        "version=2.8.0.0\ndownload=setup.sh\n",
        "version=2.8.0.0\ndownload=https://\n",
    };
    for (const char* text : bad)
        EXPECT_FALSE(ParseUpdateInfo(text)) << text;
}

// Three checks against one server: accepting opens the download and reports begin, declining
// reports later and opens nothing, and a browser that fails turns begin into aborted. Each check
// fetches the file once, giving three requests.
TEST(Updater, NewerVersionIsOfferedOnce) {
    InfoServer server;
    server.body = kNewer;
    const QUrl download(QStringLiteral("https://example.org/verbalux-2.8.tar.gz"));

    const Outcome accepted = Check(server.address());
    EXPECT_EQ(accepted.state, UpdateCheck::Begun);
    EXPECT_EQ(accepted.asked, QStringList{"2.8.0.0"});
    EXPECT_EQ(accepted.events, QStringList{"begin"});
    EXPECT_EQ(accepted.opened, QList<QUrl>{download});

    const Outcome later = Check(server.address(), {.accept = false});
    EXPECT_EQ(later.state, UpdateCheck::Later);
    EXPECT_EQ(later.asked, QStringList{"2.8.0.0"});
    EXPECT_EQ(later.events, QStringList{"later"});
    EXPECT_TRUE(later.opened.isEmpty());

    const Outcome noBrowser = Check(server.address(), {.browserOpens = false});
    EXPECT_EQ(noBrowser.state, UpdateCheck::Aborted);
    EXPECT_EQ(noBrowser.events, (QStringList{"begin", "aborted"}));
    EXPECT_EQ(server.requests, 3);
}

// With a 400 ms delay, no request may reach the server by 150 ms. Afterwards the configured path
// must be fetched, and since the version equals ours the check ends NotNewer without asking.
TEST(Updater, WaitsForItsDelayThenFetchesTheConfiguredFile) {
    InfoServer server;
    server.body = "version=2.7.2.0\ndownload=https://example.org/v\n";
    bool finished = false;
    QtUpdater updater;
    // Fails the test if the user is asked at all.
    updater.ask = [](const QString&) {
        ADD_FAILURE() << "asked";
        return false;
    };
    updater.onFinished = [&](UpdateCheck) { finished = true; };
    updater.configure(QStringLiteral("2.7.2.0"), server.address());
    updater.startAutomaticCheck(400);
    QTest::qWait(150);
    EXPECT_EQ(server.requests, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    EXPECT_EQ(server.requests, 1);
    EXPECT_TRUE(server.lastRequest.startsWith("GET /Update/Verbalux/Update.inf HTTP/1.1\r\n"));
    EXPECT_EQ(updater.state(), UpdateCheck::NotNewer);
}

// Each case gets its own server and makes exactly one request, yet the user is never asked and no
// event fires. The 500 case has a valid newer body and still ends Unavailable, and kNewer padded
// with 100 KiB of '#' ends Malformed.
TEST(Updater, ShowsNothingUnlessANewerVersionIsReallyThere) {
    struct Case {
        const char* name;
        QByteArray status;
        QByteArray body;
        UpdateCheck expected;
    };
    const Case cases[] = {
        {"same version", "200 OK", "version=2.7.2\ndownload=https://example.org/v\n",
         UpdateCheck::NotNewer},
        {"older version", "200 OK", "version=2.7.1.9\ndownload=https://example.org/v\n",
         UpdateCheck::NotNewer},
        {"missing file", "404 Not Found", "", UpdateCheck::Unavailable},
        {"server error", "500 Internal Server Error", kNewer, UpdateCheck::Unavailable},
        {"not an information file", "200 OK", "<html>Welcome</html>", UpdateCheck::Malformed},
        {"download on the local disk", "200 OK", "version=9.0\ndownload=file:///bin/sh\n",
         UpdateCheck::Malformed},
        {"far too long", "200 OK", kNewer + QByteArray(100 * 1024, '#'), UpdateCheck::Malformed},
    };
    for (const Case& c : cases) {
        InfoServer server;
        server.status = c.status;
        server.body = c.body;
        const Outcome out = Check(server.address());
        EXPECT_EQ(out.state, c.expected) << c.name;
        EXPECT_TRUE(out.asked.isEmpty()) << c.name;
        EXPECT_TRUE(out.events.isEmpty()) << c.name;
        EXPECT_EQ(server.requests, 1) << c.name;
    }
}

// The port was free a moment ago and nothing listens on it once the server leaves scope, so the
// check cannot connect and must end Unavailable.
TEST(Updater, UnreachableServerShowsNothing) {
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    const Outcome out =
        Check(QStringLiteral("http://127.0.0.1:%1/Update/Verbalux/Update.inf").arg(port));
    EXPECT_EQ(out.state, UpdateCheck::Unavailable);
    EXPECT_TRUE(out.asked.isEmpty());
    EXPECT_TRUE(out.events.isEmpty());
}

// Empty, blank, file, ftp and scheme-less addresses must leave the updater Disabled with no
// request made, even though a server with a newer file listens on the same port.
TEST(Updater, ChecksOnlyWebAddresses) {
    InfoServer server;
    server.body = kNewer;
    // The port comes from the live server, so the ftp and scheme-less cases point at something
    // that would answer.
    const QString port = QString::number(QUrl(server.address()).port());
    const QString addresses[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("file:///tmp/Update.inf"),
        QStringLiteral("ftp://127.0.0.1:%1/Update.inf").arg(port),
        QStringLiteral("127.0.0.1:%1/Update/Verbalux/Update.inf").arg(port),
    };
    for (const QString& address : addresses) {
        const Outcome out = Check(address);
        EXPECT_EQ(out.state, UpdateCheck::Disabled) << qPrintable(address);
        EXPECT_TRUE(out.asked.isEmpty());
    }
    EXPECT_EQ(server.requests, 0);
}
