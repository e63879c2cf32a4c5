// The realtime socket's envelopes from a hostile server: reading never crashes, and an RPC
// envelope the client writes reads back to what it said.
#include "FuzzCheck.h"
#include "platform/net/SocketEnvelope.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

using namespace QuorvexUtilities::ServerLink::Transport;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string frame(reinterpret_cast<const char*>(data), size);
    (void)readEnvelope(frame);

    // The same bytes cut in three as the cid, the RPC id and its payload of an envelope we send.
    const auto first = frame.find('\n');
    const auto second = first == std::string::npos ? first : frame.find('\n', first + 1);
    if (second == std::string::npos) return 0;
    const std::string cid = frame.substr(0, first), id = frame.substr(first + 1, second - first - 1),
                      payload = frame.substr(second + 1);
    std::string sent;
    try {
        sent = rpcEnvelope(cid, id, payload);
    } catch (const std::exception&) {
        return 0;  // text that is not UTF-8 is refused by the writer: the client's own texts are
    }
    const auto echoed = readEnvelope(sent);
    FUZZ_CHECK(echoed && echoed->cid == cid && echoed->rpc && echoed->rpc->id == id && echoed->rpc->payload == payload);
    return 0;
}
