// The base of the providers that a multi-provider service holds.
#pragma once

#include <memory>

namespace lib {

class ExternalBaseAPI;

class ExternalBaseService : public std::enable_shared_from_this<ExternalBaseService> {
public:
    ExternalBaseService() = default;
    virtual ~ExternalBaseService() = default;
    ExternalBaseService(const ExternalBaseService&) = delete;
    ExternalBaseService& operator=(const ExternalBaseService&) = delete;

    // The owning service (not owned), set by its addService.
    ExternalBaseAPI* parentAPI = nullptr;

    virtual void dispose() {}
};

}  // namespace lib
