#include "TestCertificates.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Our own configuration, so the system's openssl.cnf adds nothing.
constexpr const char* kConfig = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = unused
[ca_ext]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[loopback]
basicConstraints = CA:FALSE
keyUsage = digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1,DNS:localhost
[elsewhere]
basicConstraints = CA:FALSE
keyUsage = digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:elsewhere.test
[ca]
default_ca = testca
[testca]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = anything
unique_subject = no
[anything]
commonName = supplied
)";

constexpr const char* kScript = R"(set -e
key="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
openssl req -x509 $key -keyout ca.key -out ca.pem -days 30 -subj /CN=TestCA -config openssl.cnf -extensions ca_ext
for name in good wronghost expired; do
  openssl req -new $key -keyout $name.key -out $name.csr -subj /CN=$name -config openssl.cnf
done
openssl x509 -req -in good.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out good.pem -days 30 -extfile openssl.cnf -extensions loopback
openssl x509 -req -in wronghost.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out wronghost.pem -days 30 -extfile openssl.cnf -extensions elsewhere
: > index.txt
echo 1000 > serial
openssl ca -batch -config openssl.cnf -cert ca.pem -keyfile ca.key -in expired.csr -out expired.pem -notext -startdate 20200101000000Z -enddate 20200201000000Z -extensions loopback
openssl req -x509 $key -keyout selfsigned.key -out selfsigned.pem -days 30 -subj /CN=selfsigned -config openssl.cnf -extensions loopback
)";

}  // namespace

TestCertificates::TestCertificates() {
  std::string pattern = (std::filesystem::temp_directory_path() / "certs-XXXXXX").string();
  folder = ::mkdtemp(pattern.data());
  std::ofstream(folder / "openssl.cnf") << kConfig;
  std::ofstream(folder / "make.sh") << kScript;
  const std::string command = "cd '" + folder.string() + "' && sh make.sh > openssl.log 2>&1";
  ready = std::system(command.c_str()) == 0;
}

TestCertificates::~TestCertificates() {
  std::filesystem::remove_all(folder);
}

std::string TestCertificates::Problem() const {
  std::ifstream log(folder / "openssl.log");
  std::stringstream text;
  text << log.rdbuf();
  return text.str();
}
