/*
 * Builds a throwaway P-256 certificate and its key as PEM text, and can put the certificate into a
 * temporary file. The certificate signs itself and is marked as a CA, so one PEM serves both as
 * what a server presents and as what a client trusts. OpenSSL objects are held in owning pointers,
 * and a failed check throws, so an exception halfway frees what was already made.
 */
#include "TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <cstdlib>
#include <unistd.h>

namespace transporttest {

namespace {
// Takes the free function as a template argument, so it must return void and accept exactly T*.
// BIO_free_all fits, while BIO_free returns an int and would not compile here.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("making the test certificate failed at ") + what);
}

// Sizes the string from the bytes waiting in the memory BIO and expects one read to take them all.
// Reading consumes the data, so a second call on the same BIO would not return the text again.
std::string drain(BIO* bio) {
    std::string out(BIO_ctrl_pending(bio), '\0');
    check(BIO_read(bio, out.data(), static_cast<int>(out.size())) == static_cast<int>(out.size()), "BIO_read");
    return out;
}

// The certificate is given as both issuer and subject, which is what self-signed means to the
// extension code. X509_add_ext stores a copy, so the local owner still frees its own; -1 appends.
void addExtension(X509* certificate, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    check(extension != nullptr, "X509V3_EXT_conf_nid");
    check(X509_add_ext(certificate, extension.get(), -1) == 1, "X509_add_ext");
}
}  // namespace

ServerCertificate makeSelfSignedCertificate(const std::string& altNames) {
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    check(key != nullptr, "EVP_PKEY_Q_keygen");
    Certificate certificate(X509_new());
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    check(X509_set_version(certificate.get(), 2) == 1, "X509_set_version");
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Validity starts an hour in the past, so a small clock difference cannot make the new
    // certificate not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24L * 3600);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    const std::string commonName = "zembrik test server";
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    check(X509_set_issuer_name(certificate.get(), name) == 1, "X509_set_issuer_name");
    check(X509_set_pubkey(certificate.get(), key.get()) == 1, "X509_set_pubkey");
    addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(certificate.get(), NID_ext_key_usage, "serverAuth");
    addExtension(certificate.get(), NID_subject_alt_name, altNames);
    // Signing comes last because the signature covers the names, the key and the extensions; a
    // change after it would invalidate the certificate.
    check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "X509_sign");

    Bio certificateBio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(certificateBio.get(), certificate.get()) == 1, "PEM_write_bio_X509");
    Bio keyBio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "PEM_write_bio_PrivateKey");
    return ServerCertificate{drain(certificateBio.get()), drain(keyBio.get())};
}

CaFile::CaFile(const ServerCertificate& certificate) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zembrik-test-ca-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    check(fd >= 0, "mkstemp");
    // mkstemp has created the file and filled in its unique name, so the descriptor can go; the
    // stream below reopens the file by path.
    close(fd);
    path_ = pattern;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the constructor returns.
    std::ofstream(path_) << certificate.certificatePem;
}

CaFile::~CaFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

}  // namespace transporttest
