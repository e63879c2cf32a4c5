#pragma once
// Records in and out of RPC payloads: a payload that doesn't read as the record is the caller's
// mistake (code 3); a record that can't be written is ours (code 13). addRpc registers an RPC
// by id, payload record and handler.

#include "server/net/ApiError.h"
#include "server/rpc/Registry.h"
#include "protocol/wire/FromJson.h"
#include "protocol/wire/ToJson.h"
#include "protocol/wire/WireError.h"

#include <string>
#include <string_view>

namespace server {

namespace records = QuorvexUtilities::ServerLink;

template <class Record>
Record readPayload(const std::string& payload) {
    try {
        return records::wire::fromJson<Record>(payload);
    } catch (const records::wire::WireError& error) {
        throw RpcError(ErrorCode::InvalidArgument, std::string("payload: ") + error.what());
    }
}

template <class Record>
std::string writePayload(const Record& record) {
    try {
        return records::wire::toJson(record);
    } catch (const records::wire::WireError& error) {
        throw RpcError(ErrorCode::Internal, std::string("answer: ") + error.what());
    }
}

// The RPC `id` (a ServerRequest word) with its payload record and its handler, which gets the
// record already read: `handler(const RpcContext&, const Record&)` answers an RpcResult.
template <class Record, class Handler>
void addRpc(RpcRegistry& rpcs, std::string_view id, Handler handler) {
    rpcs.add(id, [handler = std::move(handler)](const RpcContext& call, const std::string& payload) {
        return handler(call, readPayload<Record>(payload));
    });
}

}  // namespace server
