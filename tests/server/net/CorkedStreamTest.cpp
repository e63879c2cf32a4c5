// The layer under a socket's WebSocket stream: a corked burst leaves in one send, in order; a
// write while a send is out waits for it, so a peer that does not read holds writers up; a
// failed send fails the writes after it.

#include "server/net/detail/CorkedStream.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace server::test {
namespace {

using tcp = boost::asio::ip::tcp;

// A connected pair on loopback: the server's side under a CorkedStream, the peer's bare.
class CorkedPair : public ::testing::Test {
protected:
    CorkedPair() {
        tcp::acceptor acceptor(io_, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
        peer_.open(tcp::v4());
        // Small buffers, so that a peer that does not read soon stops a send.
        peer_.set_option(boost::asio::socket_base::receive_buffer_size(4096));
        peer_.connect(acceptor.local_endpoint());
        tcp::socket accepted(io_);
        acceptor.accept(accepted);
        accepted.set_option(boost::asio::socket_base::send_buffer_size(4096));
        stream_ = std::make_unique<CorkedStream>(boost::beast::tcp_stream(std::move(accepted)));
        stream_->ownedBy(owner_);
    }

    // Starts a write of `text`; `done` is set (with its error) when it completes.
    void write(const std::string& text, bool& done, boost::system::error_code& error) {
        texts_.push_back(std::make_shared<std::string>(text));
        stream_->async_write_some(boost::asio::buffer(*texts_.back()),
                                  [&done, &error](boost::system::error_code ec, std::size_t) {
                                      done = true;
                                      error = ec;
                                  });
    }

    // Runs what is ready, and for `wait` more; an io_context out of work stops until restarted.
    void turn(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
        io_.restart();
        io_.poll();
        if (wait.count() > 0) io_.run_for(wait);
    }

    std::string readPeer(std::size_t bytes) {
        std::string in(bytes, '\0');
        std::size_t got = 0;
        while (got < bytes) {
            turn();  // the server's side sends as the peer reads
            boost::system::error_code ec;
            const std::size_t ready = peer_.available(ec);
            if (ec) break;
            if (ready == 0) {
                turn(std::chrono::milliseconds(1));
                continue;
            }
            got += peer_.read_some(boost::asio::buffer(in.data() + got, std::min(ready, bytes - got)), ec);
            if (ec) break;
        }
        in.resize(got);
        return in;
    }

    boost::asio::io_context io_;
    tcp::socket peer_{io_};
    std::shared_ptr<int> owner_ = std::make_shared<int>(0);
    std::unique_ptr<CorkedStream> stream_;
    std::vector<std::shared_ptr<std::string>> texts_;
};

TEST_F(CorkedPair, ACorkedBurstIsDoneAtOnceAndLeavesInOrderOnUncork) {
    bool one = false, two = false;
    boost::system::error_code oneError, twoError;
    stream_->cork();
    write("one,", one, oneError);
    write("two", two, twoError);
    turn();
    EXPECT_TRUE(one && two) << "corked writes are done at once";
    EXPECT_EQ(peer_.available(), 0u) << "nothing left before uncork()";
    stream_->uncork();
    EXPECT_EQ(readPeer(7), "one,two");
    EXPECT_FALSE(oneError || twoError);

    // Uncorked, a write goes straight out.
    bool three = false;
    boost::system::error_code threeError;
    write("three", three, threeError);
    EXPECT_EQ(readPeer(5), "three");
    turn();
    EXPECT_TRUE(three);
}

TEST_F(CorkedPair, KeptFramesLeaveInOrderWithTheWritesAroundThem) {
    bool one = false, four = false;
    boost::system::error_code oneError, fourError;
    stream_->cork();
    write("one,", one, oneError);
    stream_->keep(std::string_view("two,"), std::string("three,"));
    write("four", four, fourError);
    turn();
    EXPECT_EQ(peer_.available(), 0u) << "kept while corked";
    stream_->uncork();
    EXPECT_EQ(readPeer(18), "one,two,three,four");

    // Uncorked and with nothing out, a kept frame leaves at once.
    stream_->keep(std::string_view("five"));
    EXPECT_EQ(readPeer(4), "five");
    turn();
    EXPECT_TRUE(one && four);
    EXPECT_FALSE(oneError || fourError);
}

TEST_F(CorkedPair, AWriteWhileASendIsOutWaitsUntilThePeerTakesIt) {
    const std::string large(256 * 1024, 'x');  // past the burst's cap: its send starts at once
    bool first = false, second = false;
    boost::system::error_code firstError, secondError;
    stream_->cork();
    write(large, first, firstError);
    write("end", second, secondError);
    turn(std::chrono::milliseconds(50));
    EXPECT_TRUE(first);
    EXPECT_FALSE(second) << "done while the peer has not read the send before it";
    EXPECT_EQ(readPeer(large.size() + 3), large + "end");
    turn();
    EXPECT_TRUE(second);
    EXPECT_FALSE(firstError || secondError);
}

TEST_F(CorkedPair, AFailedSendFailsTheWritesAfterIt) {
    // The peer goes with a reset: the next send fails.
    peer_.set_option(boost::asio::socket_base::linger(true, 0));
    peer_.close();
    bool first = false, later = false;
    boost::system::error_code firstError, laterError;
    stream_->cork();
    write("lost", first, firstError);
    stream_->uncork();
    turn(std::chrono::milliseconds(50));
    EXPECT_TRUE(first);
    stream_->cork();  // kept, it would be reported written
    write("after", later, laterError);
    turn(std::chrono::milliseconds(50));
    EXPECT_TRUE(later);
    EXPECT_TRUE(laterError) << "a write after a failed send reported success";
    stream_->keep(std::string_view("kept"));
    EXPECT_EQ(stream_->unsent(), 0u) << "a frame kept after a failed send";
}

}  // namespace
}  // namespace server::test
