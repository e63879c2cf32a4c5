// Frames the server sends in the same write as its upgrade answer: Beast reads the answer, and
// the frames after it are still the socket's to read.

#include "TransportTestSupport.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include <thread>

namespace transporttest {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// The value a WebSocket client demands in Sec-WebSocket-Accept: its key joined to the standard's
// fixed GUID, hashed with SHA-1 and written in base64. The digest goes in as raw bytes, 20 of
// them, not as hex; any other value makes the client refuse the upgrade.
std::string acceptKey(const std::string& key) {
    const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha1(), nullptr);
    return encoding::base64Encode(std::string_view(reinterpret_cast<const char*>(digest), size));
}

// An unmasked server frame built by hand: 0x81 marks a final text frame and the next byte is the
// payload's length. For "first" the JSON is 72 bytes, so the header is 0x81 0x48.
std::string textFrame(const std::string& subject) {
    const std::string payload =
        nlohmann::json{{"notifications", {{"notifications", {{{"subject", subject}, {"content", "{}"}}}}}}}.dump();
    return std::string{'\x81', static_cast<char>(payload.size())} + payload;  // under 126 bytes
}

// Answers one upgrade with the answer and `frames` in one write, then holds the connection
// until the client leaves.
class EagerServer {
public:
    // The acceptor already listens when this body runs, so a client may connect before the thread
    // reaches accept.
    explicit EagerServer(std::string frames) : frames_(std::move(frames)) {
        thread_ = std::thread([this] {
            try {
                tcp::socket socket(context_);
                acceptor_.accept(socket);
                asio::streambuf request;
                asio::read_until(socket, request, "\r\n\r\n");
                std::string head(asio::buffers_begin(request.data()), asio::buffers_end(request.data()));
                const auto at = head.find("Sec-WebSocket-Key: ");
                // 19 is the length of "Sec-WebSocket-Key: ", so the key runs from there to the
                // line's end.
                const auto key = head.substr(at + 19, head.find("\r\n", at) - at - 19);
                const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                           "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                                           acceptKey(key) + "\r\n\r\n";
                asio::write(socket, asio::buffer(answer + frames_));
                char sink[256];
                // Reading ends by exception once the client closes, and that ends the thread.
                for (;;) socket.read_some(asio::buffer(sink));
            } catch (const std::exception&) {
            }
        });
    }
    // Waits for the client to leave, so the client must be gone before this object is destroyed.
    ~EagerServer() { thread_.join(); }
    EagerServer(const EagerServer&) = delete;
    EagerServer& operator=(const EagerServer&) = delete;

    [[nodiscard]] int port() const { return acceptor_.local_endpoint().port(); }

private:
    asio::io_context context_;
    // Port 0 lets the system pick a free port, which port() then reports.
    tcp::acceptor acceptor_{context_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::string frames_;
    std::thread thread_;
};

TEST(UpgradeBoundary, FramesInTheUpgradeAnswersWriteAreRead) {
    EagerServer server(textFrame("first") + textFrame("second"));
    Waiter waiter;
    BackendClientConfig config;
    config.port = server.port();
    config.wake = waiter.wake();
    std::vector<std::string> subjects;
    {
        // Declared inside the block so that client and socket go before the server, whose
        // destructor waits for them.
        auto client = makeBackendClient(config);
        auto socket = client->createSocket();
        socket->addNotificationHandler(&subjects, [&](const Notification& n) { waiter.note([&] { subjects.push_back(n.subject); }); });
        auto connected = socket->connect(testSession(), true, std::chrono::seconds(5));
        ASSERT_TRUE(waiter.done(connected));
        ASSERT_NO_THROW(connected.get());
        EXPECT_TRUE(waiter.until([&] { return subjects.size() == 2; }));
    }  // the client's end closes the connection, which ends the server
    EXPECT_EQ(subjects, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace transporttest
