#pragma once

#include <filesystem>
#include <string>

// A private certificate authority and server certificates made with the openssl tool in a
// temporary folder: one good for 127.0.0.1, one for another host name, one self-signed and one
// that expired.
class TestCertificates {
 public:
  TestCertificates();
  ~TestCertificates();

  bool Ready() const { return ready; }
  // Why making them failed: the openssl tool's output.
  std::string Problem() const;
  std::string CaFile() const { return (folder / "ca.pem").string(); }
  std::string CertFile(const std::string& name) const {
    return (folder / (name + ".pem")).string();
  }
  std::string KeyFile(const std::string& name) const { return (folder / (name + ".key")).string(); }

 private:
  std::filesystem::path folder;
  bool ready = false;
};
