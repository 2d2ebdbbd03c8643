#pragma once
// A test double of the advertisement service: it answers readiness from a
// flag, records every query and show, and keeps the result callbacks until the
// test ends a show. While it lives it is the current service (AdService::current()).
#include "platform/services/AdService.h"

#include <string>
#include <vector>

namespace Quarn::Engine {

class RecordingAdService : public AdService {
public:
    RecordingAdService() : before_(AdService::setCurrent(this)) {}
    ~RecordingAdService() override {
        if (&AdService::current() == this) AdService::setCurrent(before_);
    }
    RecordingAdService(const RecordingAdService&) = delete;
    RecordingAdService& operator=(const RecordingAdService&) = delete;

    bool isReady(const std::string& placementId) override {
        readyQueries.push_back(placementId);
        return ready;
    }
    void show(const std::string& placementId, ShowOptions options) override {
        shows.push_back(placementId);
        waiting_.push_back(std::move(options.resultCallback));
    }
    /// Ends the oldest show still open with `r` (its callback is called once); false if none is open.
    bool finish(ShowResult r) {
        if (waiting_.empty()) return false;
        auto cb = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        if (cb) cb(r);
        return true;
    }
    std::size_t openShows() const { return waiting_.size(); }

    bool ready = true;
    std::vector<std::string> readyQueries;
    std::vector<std::string> shows;

private:
    std::vector<std::function<void(ShowResult)>> waiting_;
    AdService* before_;
};

} // namespace Quarn::Engine
