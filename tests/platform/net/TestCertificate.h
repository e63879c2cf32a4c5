#pragma once
// A self-signed certificate made on the spot, for TLS tests: the server serves it and the client
// trusts it through a CA file.

#include "FakeServer.h"

#include <filesystem>
#include <string>

namespace transporttest {

// `altNames` as OpenSSL writes them, e.g. "DNS:localhost,IP:127.0.0.1".
ServerCertificate makeSelfSignedCertificate(const std::string& altNames);

// The certificate in a PEM file of its own, removed with this object.
class CaFile {
public:
    explicit CaFile(const ServerCertificate& certificate);
    ~CaFile();
    CaFile(const CaFile&) = delete;
    CaFile& operator=(const CaFile&) = delete;
    [[nodiscard]] std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace transporttest
