/*
 * Builds the files a TLS server needs: a local CA certificate, a server certificate signed by it
 * and the server's private key. makeLocalCertificates checks the folder, makes and signs both
 * certificates in memory with OpenSSL, and writes the files last, so a failure while building or
 * signing leaves none of them behind. The helpers report failure by throwing, and
 * makeLocalCertificates turns that into the text it returns. Its caller, the writer and the check
 * for existing files all get their paths from tlsFiles.
 */
#include "server/TlsInit.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <fcntl.h>

namespace server {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Takes the oldest entry of this thread's OpenSSL error queue as the reason; with an empty queue
// the message is `what` alone.
[[noreturn]] void fail(const std::string& what) {
    const unsigned long code = ERR_get_error();
    std::array<char, 256> reason{};
    if (code != 0) ERR_error_string_n(code, reason.data(), reason.size());
    throw std::runtime_error(what + (code != 0 ? std::string(": ") + reason.data() : std::string()));
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    if (!key) fail("key generation");
    return key;
}

// `value` is in OpenSSL's configuration syntax, where a leading "critical," marks the extension
// critical. The context holds both certificates because "hash" reads the subject's public key and
// "keyid" the issuer's key identifier, so both must be set before the call.
void addExtension(X509* const cert, X509* const issuer, const int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* const extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (!extension) fail("certificate extension " + value);
    const int added = X509_add_ext(cert, extension, -1);
    // X509_add_ext stores a copy, so this one is freed on success and failure alike, before the
    // result is looked at.
    X509_EXTENSION_free(extension);
    if (!added) fail("certificate extension " + value);
}

/// A certificate for `key` named `commonName`, valid from an hour ago for `days`; signed later.
Cert newCertificate(EVP_PKEY* const key, const std::string& commonName, const long days) {
    Cert cert(X509_new());
    if (!cert || !X509_set_version(cert.get(), 2)) fail("certificate");
    std::unique_ptr<BIGNUM, decltype(&BN_free)> serial(BN_new(), BN_free);
    // At most 127 random bits fit 16 bytes with the sign bit clear, so the DER form needs no extra
    // zero byte.
    if (!serial || !BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) ||
        !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())))
        fail("certificate serial");
    // Both offsets count in seconds from now, not from each other: 730 days end 63,072,000 seconds
    // ahead.
    if (!X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) ||
        !X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600))
        fail("certificate validity");
    if (!X509_set_pubkey(cert.get(), key)) fail("certificate key");
    X509_NAME* const subject = X509_get_subject_name(cert.get());
    if (!X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0))
        fail("certificate name");
    return cert;
}

bool isIpAddress(const std::string& name) {
    return name.find(':') != std::string::npos ||
           std::all_of(name.begin(), name.end(), [](const char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

/// Writes `text` to a new file with `mode`; refuses an existing file.
void writeNew(const std::filesystem::path& file, const std::string& text, const mode_t mode) {
    // O_EXCL makes the check and the creation one step. The mode applies from creation on, so the
    // key is never on disk with wider rights; the umask can only remove bits.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) throw std::runtime_error(file.string() + ": " + std::strerror(errno));
    std::size_t written = 0;
    while (written < text.size()) {
        // A write may take only part of the text, so the loop goes on from `written`; a result of
        // zero counts as failure, or the loop could spin.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error(file.string() + ": write failed");
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) throw std::runtime_error(file.string() + ": write failed");
}

template <class Write>
std::string pem(Write&& write) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || !write(bio.get())) fail("PEM");
    char* data = nullptr;
    // `data` points into the BIO's own buffer, so the text is copied before the BIO is freed on
    // return.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

TlsFiles tlsFiles(const std::filesystem::path& folder) {
    return {.ca = folder / "ca.pem", .cert = folder / "server.pem", .key = folder / "server-key.pem"};
}

bool holdsAllTlsFiles(const std::filesystem::path& folder) {
    const TlsFiles files = tlsFiles(folder);
    std::error_code error;
    for (const auto& file : {files.ca, files.cert, files.key})
        if (!std::filesystem::is_regular_file(file, error)) return false;
    return true;
}

std::vector<std::string> localNames() {
    std::vector<std::string> names = {"localhost", "127.0.0.1", "::1"};
    std::array<char, 256> host{};
    if (::gethostname(host.data(), host.size() - 1) == 0) {
        const std::string name(host.data());
        // A comma or colon in the name would be read as syntax in the subjectAltName list that
        // makeLocalCertificates builds, so only letters, digits, '-' and '.' pass. The longest
        // name accepted has 253 characters.
        const bool plain = !name.empty() && name.size() < 254 && name != "localhost" &&
                           std::all_of(name.begin(), name.end(), [](const char c) {
                               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                      c == '-' || c == '.';
                           });
        if (plain) names.push_back(name);
    }
    return names;
}

std::string makeLocalCertificates(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    try {
        const TlsFiles files = tlsFiles(folder);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) return folder.string() + ": " + error.message();
        // Looked at before a key is made; O_EXCL in writeNew still catches a file that appears in
        // the meantime.
        for (const auto& file : {files.ca, files.cert, files.key})
            if (std::filesystem::exists(file, error)) return file.string() + " exists already; choose a new folder";

        const Key caKey = newKey();
        const Cert ca = newCertificate(caKey.get(), "runner local CA", 3650);
        if (!X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()))) fail("CA issuer");
        // pathlen:0 lets this CA sign end certificates but no further CA below it.
        addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
        // The CA must carry this identifier before the server certificate copies it through
        // "keyid:always" below.
        addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
        if (!X509_sign(ca.get(), caKey.get(), EVP_sha256())) fail("CA signature");

        const Key serverKey = newKey();
        const Cert cert = newCertificate(serverKey.get(), names.empty() ? "localhost" : names.front(), 730);
        if (!X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.get()))) fail("certificate issuer");
        std::string alternatives;
        for (const std::string& name : names)
            alternatives += (alternatives.empty() ? "" : ",") + std::string(isIpAddress(name) ? "IP:" : "DNS:") + name;
        addExtension(cert.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), ca.get(), NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), ca.get(), NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), ca.get(), NID_subject_key_identifier, "hash");
        addExtension(cert.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
        if (!alternatives.empty()) addExtension(cert.get(), ca.get(), NID_subject_alt_name, alternatives);
        // Signed last, because the signature covers the extensions. caKey is freed on return, so
        // no later certificate can be signed by this CA.
        if (!X509_sign(cert.get(), caKey.get(), EVP_sha256())) fail("certificate signature");

        // The null cipher writes the key unencrypted, so mode 0600 is what limits it to its owner.
        writeNew(files.key, pem([&](BIO* bio) {
                     return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
                 }),
                 0600);
        writeNew(files.cert, pem([&](BIO* bio) { return PEM_write_bio_X509(bio, cert.get()); }), 0644);
        writeNew(files.ca, pem([&](BIO* bio) { return PEM_write_bio_X509(bio, ca.get()); }), 0644);
        return {};
    } catch (const std::exception& problem) {
        return problem.what();
    }
}

}  // namespace server
