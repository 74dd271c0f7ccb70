# The loopback HTTP servers.
list(APPEND links PkgConfig::HTTPLIB)
# Signing and checking the fake store's purchase data.
list(APPEND links OpenSSL::Crypto)
