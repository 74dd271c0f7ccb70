// The rewarded-video provider on the shared mediation handle. The mediation is only asked for
// availability; the user id goes to it at every search.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/multiplatform/videos/services/VideosService.h"
#include "runtime/Loop.h"
#include "runtime/Signal.h"

namespace lib {

class IronSourceInstance;

class VideosServiceIronSource : public VideosService {
public:
    // The wait after a close for a reward that may still come, and after a rewarded close.
    static constexpr double CLOSE_WAIT_MS = 1500;
    static constexpr double REWARDED_CLOSE_WAIT_MS = 400;

    explicit VideosServiceIronSource(std::shared_ptr<IronSourceInstance> ironSource);
    ~VideosServiceIronSource() override;

    // "DefaultRewardedVideo" for an empty placement, then the prefix rule.
    std::string getPlacement(const std::string& placement) const override;
    // Available and the placement not capped.
    bool isPreloaded(const std::string& placement) override;
    Promise getVideos(const std::string& userId, const std::string& placement) override;
    Promise showVideo(const std::string& placement) override;
    void dispose() override;

private:
    void stopListening();

    std::shared_ptr<IronSourceInstance> ironSource_;
    std::vector<rt::SlotId> slots_;
    bool rewarded_ = false;
    rt::Loop* loop_ = nullptr;
    rt::Loop::TimerId closeTimer_ = 0;
};

}  // namespace lib
