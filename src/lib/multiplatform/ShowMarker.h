// The crash marker of full-screen work (an ad or a video loading or showing) in the `busy` key of
// a local store: saved at once before the work and cleared after it, so that a marker found at
// the next start tells that the run died during the work.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Loop.h"
#include "runtime/Value.h"

namespace lib {

class LocalData;

class ShowMarker {
public:
    explicit ShowMarker(std::shared_ptr<LocalData> store) : store_(std::move(store)) {}
    ~ShowMarker() { cancelReport(); }
    ShowMarker(const ShowMarker&) = delete;
    ShowMarker& operator=(const ShowMarker&) = delete;

    struct Left {
        std::string type;
        std::string placement;
        rt::Value marker;
    };
    // The marker the last run left, cleared at once; none when the work ended.
    std::optional<Left> takeLeft();
    // {type, placement, name}, saved at once.
    void save(const std::string& type, const std::string& placement, const std::string& name);
    void clear();
    // Calls report after ms on the current loop, unless cancelled first.
    void reportLater(double ms, std::function<void()> report);
    void cancelReport();

private:
    std::shared_ptr<LocalData> store_;
    rt::Loop* loop_ = nullptr;
    rt::Loop::TimerId timer_ = 0;
};

}  // namespace lib
