// HTTP GET through Qt, against a one-answer HTTP server on loopback.

#include "QtApp.h"

#include "platform/qt/internal/QtWebClient.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Reads each request, then answers it with `reply` as it is written and closes (Whole); sends
// nothing (Silent); or sends `reply` and after it a byte each 100 ms for as long as the client
// listens (Drip), a server that is never silent and never done.
class OneAnswerServer {
public:
    // Only Whole closes the connection from this side. With the other two the client has to end
    // the wait itself.
    enum class Pace { Whole, Silent, Drip };

    explicit OneAnswerServer(QByteArray reply, Pace pace = Pace::Whole) : reply_(std::move(reply)) {
        // Port 0 lets the system choose a free port, so several servers can live side by side;
        // url() reads the chosen one back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this, pace] {
            QTcpSocket* socket = server_.nextPendingConnection();
            // The socket is also the context object, so this handler goes away with it.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pace] {
                // A GET has no body, so the blank line after its headers ends the request.
                if (!socket->readAll().contains("\r\n\r\n") || pace == Pace::Silent) return;
                socket->write(reply_);
                // disconnectFromHost closes only after the queued bytes are written, so the reply
                // just passed to write is not cut off.
                if (pace == Pace::Whole) return socket->disconnectFromHost();
                // Owned by the socket, so the dripping stops when the socket is deleted.
                auto* drip = new QTimer(socket);
                QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
                drip->start(std::chrono::milliseconds(100));
            });
            // deleteLater, because the socket is still emitting this signal and must not be
            // destroyed inside it.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }
    [[nodiscard]] std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }

private:
    // Declared before server_ and so destroyed after it, since the handlers of its sockets read
    // this reply.
    QByteArray reply_;
    QTcpServer server_;
};

// The length is counted from the body, so an empty one is announced as 0 and is still a complete
// answer.
QByteArray answer(int status, const char* reason, const QByteArray& body) {
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Client and server share this thread, so the wait has to run the event loop; a blocking wait
// would keep the server from ever answering. The ten-second limit is twice the default timeout,
// which lets the client give up first.
engine::WebResponse fetch(const std::string& url, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    platform::qt::QtWebClient web({}, timeout);
    auto result = web.get(url);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!result.isDone() && std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(result.isDone()) << url;
    // An unfinished result is not read; the caller gets a default response after the failure
    // recorded above.
    return result.isDone() ? result.get() : engine::WebResponse{};
}

TEST(QtWebClientTest, AnAnswerIsAnAnswerWhateverItsStatus) {
    qt_test::ensureApplication();
    const struct {
        int status;
        const char* reason;
        QByteArray body;
        bool httpError;
    } cases[] = {
        {200, "OK", R"({"server":"dev"})", false},
        {404, "Not Found", "no such page", true},
        {502, "Bad Gateway", "", true},
    };
    // Each row needs its own server, because the reply is fixed when the server is made.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        OneAnswerServer server(answer(c.status, c.reason, c.body));
        const auto response = fetch(server.url("/startup/server?version=1.0"));
        EXPECT_FALSE(response.isNetworkError) << response.error;
        EXPECT_EQ(response.isHttpError, c.httpError);
        EXPECT_EQ(response.responseCode, c.status);
        EXPECT_EQ(response.text, c.body.toStdString());
    }
}

TEST(QtWebClientTest, NoWholeAnswerOrAnAddressItCannotAskIsANetworkError) {
    qt_test::ensureApplication();
    std::string closedPort;
    {
        OneAnswerServer gone("");
        // The address must be taken while the server listens. Leaving the block closes the port,
        // so a later request finds nobody there.
        closedPort = gone.url("/startup/version");
    }
    // Announces 100 bytes but sends 9 and closes, so the body ends early.
    OneAnswerServer cut("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"server\"");
    for (const std::string& url : {closedPort, cut.url("/startup/server"), std::string("ftp://127.0.0.1/file"),
                                   std::string("not an address"), std::string("http://")}) {
        SCOPED_TRACE(url);
        const auto response = fetch(url);
        EXPECT_TRUE(response.isNetworkError);
        EXPECT_FALSE(response.error.empty());
        // Matters most for the cut answer: the 9 bytes that did arrive are not handed out as text.
        EXPECT_EQ(response.text, "");
    }
}

// A server that keeps the answer coming a byte at a time is given up like a silent one, after the
// same time and with the same words.
TEST(QtWebClientTest, AnAnswerThatNeverEndsFailsLikeNoAnswerAtAll) {
    qt_test::ensureApplication();
    const auto timeout = std::chrono::milliseconds(800);
    OneAnswerServer silent("", OneAnswerServer::Pace::Silent);
    // At ten bytes a second the announced 100000 would take almost three hours, so only a limit on
    // the whole request can end this. A limit on silence would not, as a byte comes every 100 ms,
    // well within the 800 ms.
    OneAnswerServer dripping("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{",
                             OneAnswerServer::Pace::Drip);
    const auto quiet = fetch(silent.url("/startup/server?version=1.0"), timeout);
    // An ASSERT, because the error of this response is the yardstick for the slow one below.
    ASSERT_TRUE(quiet.isNetworkError);
    const auto slow = fetch(dripping.url("/startup/server?version=1.0"), timeout);
    EXPECT_TRUE(slow.isNetworkError);
    EXPECT_EQ(slow.error, quiet.error);
    EXPECT_EQ(slow.text, "");
}

}  // namespace
