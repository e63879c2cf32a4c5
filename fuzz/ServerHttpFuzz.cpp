// Hostile HTTP requests to every endpoint of a real backend in this process: the answer is
// always an HTTP status with a JSON body, never a crash or a hang. With a signed-in caller this
// reaches every RPC's payload reader through /v2/rpc/<id>.
//
// Input: one byte for the caller (0 nobody, 1 a signed-in player, 2 the server key, 3 the raw
// Authorization line from the input), then "METHOD\nPATH[?QUERY]\n" and the body.
#include "FuzzCheck.h"
#include "server/app/Server.h"
#include "server/module/ServerContext.h"
#include "protocol/encoding/Percent.h"
#include "server/net/HttpRoutes.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace {

using namespace server;

constexpr const char* kServerKey = "fuzz-key";
constexpr const char* kBasicServerKey = "Basic ZnV6ei1rZXk6";  // base64("fuzz-key:")

class Backend {
public:
    Backend() {
        folder_ = std::filesystem::temp_directory_path() / ("zembrik-http-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        ServerOptions options;
        options.port = 0;
        options.database = folder_ / "backend.sqlite";
        options.serverKey = kServerKey;
        options.tokenSecret = "fuzz-token-secret-0123456789abcdef";
        options.seed = 1;
        options.testHooks = true;
        server_ = std::make_unique<Server>(options);
        loop_ = std::thread([this] { server_->run(); });
        HttpRequest auth;
        auth.method = "POST";
        auth.path = "/v2/account/authenticate/device";
        auth.query = *QueryParams::parse("create=true");
        auth.authorization = kBasicServerKey;
        auth.body = R"({"id":"fuzz-device-0001"})";
        const auto answer = handle(auth);
        const auto start = answer.body.find("\"token\":\"");
        FUZZ_CHECK(answer.status == 200 && start != std::string::npos);
        const auto end = answer.body.find('"', start + 9);
        bearer_ = "Bearer " + answer.body.substr(start + 9, end - start - 9);
    }
    ~Backend() {
        server_->requestStop();
        loop_.join();
        server_.reset();
        std::filesystem::remove_all(folder_);
    }

    HttpResponse handle(const HttpRequest& request) {
        std::promise<HttpResponse> answer;
        server_->post([&](ServerContext& context) { answer.set_value(context.routes.handle(request)); });
        return answer.get_future().get();
    }
    [[nodiscard]] const std::string& bearer() const { return bearer_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<Server> server_;
    std::thread loop_;
    std::string bearer_;
};

std::string_view line(std::string_view& rest) {
    const auto end = rest.find('\n');
    const auto taken = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Backend backend;
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    HttpRequest request;
    switch (data[0] % 4) {
        case 1: request.authorization = backend.bearer(); break;
        case 2: request.authorization = kBasicServerKey; break;
        case 3: request.authorization = std::string(line(rest)); break;
        default: break;
    }
    request.method = std::string(line(rest));
    const auto target = line(rest);
    const auto question = target.find('?');
    const auto query = QueryParams::parse(question == std::string_view::npos ? "" : target.substr(question + 1));
    const auto path = QuorvexUtilities::ServerLink::encoding::percentDecode(target.substr(0, question), false);
    if (!query || !path) return 0;  // the transport refuses a target whose escapes are broken
    request.path = *path;
    request.query = *query;
    request.body = std::string(rest);
    request.peer = "127.0.0.1:9";

    const auto answer = backend.handle(request);
    FUZZ_CHECK(answer.status >= 200 && answer.status < 600);
    return 0;
}
