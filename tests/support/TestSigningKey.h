// An RSA key made once per test process, standing in for the store's signing key: signs texts
// as the store signs purchase data (PKCS #1 v1.5 over SHA-1, base64) and checks such signatures.
#pragma once

#include <string>

namespace testsupport {

class TestSigningKey {
public:
    // The key of the process; `other` gives a second, unrelated key.
    static const TestSigningKey& store();
    static const TestSigningKey& other();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    // The public key as base64 DER SubjectPublicKeyInfo.
    const std::string& publicKeyBase64() const { return publicKey_; }
    std::string sign(const std::string& data) const;
    static bool verify(const std::string& publicKeyBase64, const std::string& data, const std::string& signature);

private:
    TestSigningKey();
    void* key_ = nullptr;  // EVP_PKEY
    std::string publicKey_;
};

}  // namespace testsupport
