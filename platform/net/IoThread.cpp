#include "platform/net/IoThread.h"

#include "server_link/BackendClient.h"

namespace QuorvexUtilities::ServerLink::Transport {

IoThread::IoThread(std::shared_ptr<IoHub> hub)
    : hub_(std::move(hub)),
      work_(boost::asio::make_work_guard(hub_->context())),
      // The thread keeps its own hold on the hub: if the client ends on this very thread (from a
      // handler), the io_context must outlive run().
      thread_([hub = hub_] {
          // A handler that throws must not take the thread (and every pending result) with it.
          for (;;) {
              try {
                  hub->context().run();
                  return;
              } catch (...) {
              }
          }
      }) {}

IoThread::~IoThread() {
    hub_->end(std::make_exception_ptr(NetworkError("the backend client was closed")));
    work_.reset();
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

}  // namespace QuorvexUtilities::ServerLink::Transport
