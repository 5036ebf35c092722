#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/Asset.h"
#include "engine/reflect/ReadContext.h"
#include "engine/reflect/TypeDesc.h"
#include "engine/timeline/TimelineTrack.h"

namespace tw {

/// A timeline: tracks that a PlayableDirector plays over time on the objects
/// it binds to the tracks' names (a cutscene: the camera's path, the content
/// object's activation, the characters' clips, a fade, signals). Content
/// writes one as content/timelines/NAME.timeline.json, named
/// "asset:timelines/NAME" (the "type" may be left out there):
///
///   { "duration": 8, "tracks": [ { "name": "Content", "type": "Activation", ... }, ... ] }
///
/// `duration` in seconds; 0 (the default) makes it the end of the last clip,
/// key or signal. Tracks are described in TimelineTrack.h.
class TimelineAsset final : public Asset {
public:
    double duration = 0;
    std::vector<TimelineTrack> tracks;

    /// Works out the duration.
    std::string Build() override;

    /// Seconds the timeline lasts (valid after Build).
    [[nodiscard]] double Duration() const { return duration_; }

    /// A timeline read from JSON (a timeline file's object), built; null with
    /// `faults` filled when it is faulty. Assets it names load from content/.
    [[nodiscard]] static std::shared_ptr<TimelineAsset> FromJson(const Json& j, std::vector<LoadFault>& faults,
                                                                 const std::string& file = "(timeline)");

private:
    double duration_ = 0;
};

}  // namespace tw
