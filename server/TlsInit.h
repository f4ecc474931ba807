#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace server {

/// The files `init` writes into its folder and `serve --tls` reads.
struct TlsFiles {
    std::filesystem::path ca;         ///< ca.pem: the local CA's certificate, for the game's --ca-file
    std::filesystem::path cert;       ///< server.pem: the server's certificate
    std::filesystem::path key;        ///< server-key.pem: its private key (mode 0600)
};
TlsFiles tlsFiles(const std::filesystem::path& folder);
/// True when each file of tlsFiles(folder) is there.
bool holdsAllTlsFiles(const std::filesystem::path& folder);

/// The names the server certificate is made for: localhost, 127.0.0.1, ::1 and this machine's
/// host name (when it is a plain DNS name).
std::vector<std::string> localNames();

/// Makes a fresh local CA (P-256, ten years) and a server certificate it signs (two years)
/// for `names` (IP addresses and DNS names), and writes the files of tlsFiles(folder). The
/// CA's private key is not kept. Refuses (returns an error) when the files exist already.
/// Returns an empty text on success.
std::string makeLocalCertificates(const std::filesystem::path& folder, const std::vector<std::string>& names);

}  // namespace server
