/*
 * Checks an RSA signature with SHA-1 over a text, with the key and the signature given in base64.
 * Both are decoded first, then the key is parsed and the digest verified. Unreadable input,
 * another kind of key and a failed library step all give false, just as a mismatch does.
 */
#include "lib/multiplatform/payment/StoreSignature.h"

#include <memory>
#include <optional>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace lib {

namespace {

std::optional<std::vector<unsigned char>> decodeBase64(const std::string& text) {
    std::string clean;
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ') clean += c;
    // Base64 comes in groups of four characters, so any other length is refused, as is empty text.
    if (clean.empty() || clean.size() % 4 != 0) return std::nullopt;
    std::vector<unsigned char> out(clean.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                  static_cast<int>(clean.size()));
    if (n < 0) return std::nullopt;
    // The block decoder counts the padding as zero bytes.
    std::size_t size = static_cast<std::size_t>(n);
    // Example: "TQ==" decodes to a count of 3, and its two "=" bring the size down to 1.
    for (std::size_t i = clean.size(); i > 0 && clean[i - 1] == '=' && size > 0; --i) --size;
    out.resize(size);
    return out;
}

}  // namespace

bool StoreSignature::verify(const std::string& publicKeyBase64, const std::string& data,
                            const std::string& signatureBase64) {
    const auto der = decodeBase64(publicKeyBase64);
    const auto signature = decodeBase64(signatureBase64);
    if (!der || !signature || signature->empty()) return false;
    // The parser advances the pointer it is given, so it gets this separate one.
    const unsigned char* p = der->data();
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der->size())),
                                                          &EVP_PKEY_free);
    if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1) return false;
    // Only 1 means a match; 0 and error codes both become false.
    return EVP_DigestVerify(ctx.get(), signature->data(), signature->size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

}  // namespace lib
