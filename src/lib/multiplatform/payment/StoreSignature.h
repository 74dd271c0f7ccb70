// Checks a store's signature of purchase data: RSA (PKCS #1 v1.5) over SHA-1, the signature
// and the public key (DER SubjectPublicKeyInfo) in base64, as the store delivers them.
#pragma once

#include <string>

namespace lib {

class StoreSignature {
public:
    StoreSignature() = delete;

    // True only when the key reads, the signature decodes and it verifies `data`; any
    // malformed input gives false.
    static bool verify(const std::string& publicKeyBase64, const std::string& data,
                       const std::string& signatureBase64);
};

}  // namespace lib
