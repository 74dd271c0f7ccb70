/*
 * Makes RSA keys, signs texts with them and checks signatures against a public key given as text.
 * Keys and signatures travel as base64, so sign() ends in encode() and verify() starts with
 * decode(). Malformed input to verify() gives false, while a failure to make a key or sign throws.
 */
#include "TestSigningKey.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace testsupport {

namespace {

std::string encode(const unsigned char* data, std::size_t size) {
    // Four characters for each started group of three bytes, plus the terminating NUL that
    // EVP_EncodeBlock writes: 256 bytes need 345, and the resize leaves 344.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::vector<unsigned char> decode(const std::string& text) {
    // Empty stands for undecodable, which verify() turns into false.
    if (text.empty() || text.size() % 4) return {};
    std::vector<unsigned char> out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0) return {};
    std::size_t size = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts padding as zero bytes, so each trailing "=" takes one off: 344
    // characters decode to 258, and two "=" leave 256.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i) --size;
    out.resize(size);
    return out;
}

EVP_PKEY* pkey(void* p) { return static_cast<EVP_PKEY*>(p); }

}  // namespace

TestSigningKey::TestSigningKey() {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (!key) throw std::runtime_error("cannot make the test RSA key");
    key_ = key;
    // Left null so that i2d_PUBKEY allocates the buffer itself, which is why it is freed with
    // OPENSSL_free.
    unsigned char* der = nullptr;
    const int size = i2d_PUBKEY(key, &der);
    if (size <= 0) throw std::runtime_error("cannot write the test public key");
    publicKey_ = encode(der, static_cast<std::size_t>(size));
    OPENSSL_free(der);
}

TestSigningKey::~TestSigningKey() { EVP_PKEY_free(pkey(key_)); }

const TestSigningKey& TestSigningKey::store() {
    // Made on the first call and shared by later ones.
    static const TestSigningKey key;
    return key;
}

const TestSigningKey& TestSigningKey::other() {
    static const TestSigningKey key;
    return key;
}

std::string TestSigningKey::sign(const std::string& data) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::size_t size = 0;
    // The call with no buffer only asks for the largest signature size; the second call signs and
    // sets the real size.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, pkey(key_)) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
        throw std::runtime_error("cannot sign");
    std::vector<unsigned char> signature(size);
    if (EVP_DigestSign(ctx.get(), signature.data(), &size, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) != 1)
        throw std::runtime_error("cannot sign");
    return encode(signature.data(), size);
}

bool TestSigningKey::verify(const std::string& publicKeyBase64, const std::string& data, const std::string& signature) {
    const auto der = decode(publicKeyBase64);
    const auto sig = decode(signature);
    if (der.empty() || sig.empty()) return false;
    // d2i_PUBKEY moves the pointer it is given, so it gets a copy. Bytes that are no key give
    // null, and the result is false.
    const unsigned char* p = der.data();
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())),
                                                          &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Compared with 1 because a mismatch gives 0 and other errors may be negative, which would
    // count as true.
    return key && ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), sig.data(), sig.size(), reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
}

}  // namespace testsupport
