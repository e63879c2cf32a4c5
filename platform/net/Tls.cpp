/*
 * Sets up the OpenSSL side of a TLS connection in two steps: a context that holds the protocol
 * limits and trusted certificates, then settings on a single stream. The context only demands a
 * certificate that chains to a trusted one; tying that certificate to a host is done per stream,
 * so a handshake needs both calls behind it.
 */
#include "platform/net/Tls.h"

#include "server_link/BackendClient.h"

#include <boost/asio/ip/address.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace QuorvexUtilities::ServerLink::Transport {

namespace ssl = boost::asio::ssl;

std::shared_ptr<ssl::context> makeTlsContext(const std::string& caFile) {
    auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    boost::system::error_code ec;
    context->set_default_verify_paths(ec);  // a machine without a system store may still use caFile
    if (!caFile.empty()) {
        // Reusing ec overwrites whatever the system store left there, so only a failure of caFile
        // reaches the throw.
        context->load_verify_file(caFile, ec);
        if (ec) throw NetworkError("cannot read the CA file " + caFile + ": " + ec.message());
    }
    context->set_verify_mode(ssl::verify_peer);
    return context;
}

void prepareTlsStream(SSL* stream, const std::string& host) {
    boost::system::error_code ec;
    // The parsed value is dropped; an address literal leaves ec clear, while a DNS name sets it.
    boost::asio::ip::make_address(host, ec);
    const bool isAddress = !ec;
    X509_VERIFY_PARAM* param = SSL_get0_param(stream);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // Server names are for host names only; an address is checked against the certificate's IP entries.
    const int ok = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str())
                             : SSL_ctrl(stream, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                                          const_cast<char*>(host.c_str())) == 1 &&
                                   X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1;
    if (ok != 1) throw NetworkError("cannot set up TLS for the host " + host);
}

}  // namespace QuorvexUtilities::ServerLink::Transport
