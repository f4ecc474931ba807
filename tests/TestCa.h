/*
 * Builds a small chain of trust in memory and writes out what a TLS server and its client need.
 * Each certificate is created with its key, given an issuer and extensions, and signed last,
 * because the signature covers all of that. The CA's key is never written, so no further
 * certificate can be issued once `make` returns.
 */
#pragma once

// A certificate authority made in the test: its certificate, and a server certificate for
// 127.0.0.1 and localhost signed by it, written as PEM files into a folder.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace test_ca {

struct PemFiles {
    std::filesystem::path caCert;
    std::filesystem::path serverCert;
    std::filesystem::path serverKey;
};

namespace detail {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

inline Key newKey() {
    Key key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    if (!key) throw std::runtime_error("test CA: no key");
    return key;
}

// The context lets OpenSSL compute values from the certificates: "hash" reads the subject's public
// key and "keyid" reads the issuer's key identifier. Both must therefore be in place before the
// call.
inline void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* const ext = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!ext) throw std::runtime_error("test CA: bad extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

inline Cert newCert(EVP_PKEY* key, const char* commonName, long serial) {
    Cert cert(X509_new(), &X509_free);
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Validity starts an hour ago, which tolerates a small clock difference, and ends 24 hours
    // from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* const name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    return cert;
}

inline void writeCert(const std::filesystem::path& file, X509* cert) {
    FILE* const out = std::fopen(file.c_str(), "w");
    if (!out) throw std::runtime_error("test CA: cannot write " + file.string());
    PEM_write_X509(out, cert);
    std::fclose(out);
}

inline void writeKey(const std::filesystem::path& file, EVP_PKEY* key) {
    FILE* const out = std::fopen(file.c_str(), "w");
    if (!out) throw std::runtime_error("test CA: cannot write " + file.string());
    // With no cipher and no passphrase the key is written unencrypted, so a server can load it
    // without a prompt.
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
}

}  // namespace detail

/// Makes a CA named `name` and a server certificate of it in `folder`.
inline PemFiles make(const std::filesystem::path& folder, const std::string& name) {
    using namespace detail;
    const Key caKey = newKey();
    const Cert ca = newCert(caKey.get(), (name + " test CA").c_str(), 1);
    // Issuer equals subject here, which makes the CA its own root.
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    X509_sign(ca.get(), caKey.get(), EVP_sha256());

    const Key serverKey = newKey();
    // Serial 2 differs from the CA's 1, as serials under one issuer must be unique.
    const Cert server = newCert(serverKey.get(), "localhost", 2);
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
    addExtension(server.get(), ca.get(), NID_basic_constraints, "CA:FALSE");
    addExtension(server.get(), ca.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    // This copies the CA's subject key identifier, so the CA must have received its own above.
    addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    X509_sign(server.get(), caKey.get(), EVP_sha256());

    std::filesystem::create_directories(folder);
    PemFiles files{folder / (name + "-ca.pem"), folder / (name + "-server.pem"), folder / (name + "-server-key.pem")};
    writeCert(files.caCert, ca.get());
    writeCert(files.serverCert, server.get());
    writeKey(files.serverKey, serverKey.get());
    return files;
}

}  // namespace test_ca
