# The loopback HTTP servers.
list(APPEND links PkgConfig::HTTPLIB)
