/*
 * Loads a timeline and works out how long it lasts. The registered fields fill the duration and
 * tracks; Build then derives duration_ from them and must run before Duration() is used. FromJson
 * does both steps for JSON that does not come through the asset database.
 */
#include "engine/timeline/TimelineAsset.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/serial/AssetDatabase.h"

namespace tw {

namespace {

std::string CheckDuration(const double& d) {
    if (std::isfinite(d) && d >= 0) return {};
    return "a duration is 0 (the end of the last clip, key or signal) or more seconds";
}

// Reads a timeline outside the asset database: assets it names come from content/.
class TimelineReadContext : public PlainReadContext {
public:
    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::string& error) override {
        return AssetDatabase::Load(path, error);
    }
};

}  // namespace

TW_REGISTER_ASSET(TimelineAsset, tw::Asset) {
    t.Field("duration", &TimelineAsset::duration, &CheckDuration);
    t.Field("tracks", &TimelineAsset::tracks);
    AssetDatabase::RegisterFileKind(".timeline.json", "TimelineAsset");
}

std::string TimelineAsset::Build() {
    double end = 0;
    for (const TimelineTrack& track : tracks) end = std::max(end, track.End());
    // A duration above 0 wins even when the content is longer: 5 with a clip ending at 8 gives 5,
    // while 0 gives 8.
    duration_ = std::isfinite(duration) && duration > 0 ? duration : end;
    return {};
}

std::shared_ptr<TimelineAsset> TimelineAsset::FromJson(const Json& j, std::vector<LoadFault>& faults,
                                                       const std::string& file) {
    const TypeInfo* type = TypeRegistry::Find("TimelineAsset");
    auto timeline = std::make_shared<TimelineAsset>();
    timeline->SetAssetPath(file);
    TimelineReadContext ctx;
    ctx.file = file;
    if (!j.is_object()) {
        ctx.Fault("a timeline is { \"duration\": seconds, \"tracks\": [ ... ] }");
    } else {
        ReadObjectFields(*type, *timeline, j, ctx, {"type"});
    }
    ctx.TakeFaults(faults);
    // The faults are handed over first, since the check reads the caller's list; with a blocking
    // fault nothing is built.
    if (HasBlockingFault(faults)) return nullptr;
    timeline->Build();
    return timeline;
}

}  // namespace tw
