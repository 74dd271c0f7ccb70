// Sharing through the platform's share sheet.
#pragma once

#include <memory>

#include "lib/multiplatform/share/ShareAPI.h"
#include "runtime/extensions/ShareSheet.h"

namespace lib {

class ShareAPIMobile : public ShareAPI {
public:
    // A null sheet counts as unsupported.
    explicit ShareAPIMobile(std::shared_ptr<rt::ShareSheet> sheet);

    bool isSupported() const override;
    // Shares the message, followed by a blank and the link when there is one, reporting
    // ("share", "started") and then "complete" or "cancelled". A share started before an earlier
    // one ends is settled by the same outcome.
    Promise share(const std::string& message, const std::string& url = "",
                  const rt::Value& bitmapData = nullptr) override;

private:
    std::shared_ptr<rt::ShareSheet> sheet_;
};

}  // namespace lib
