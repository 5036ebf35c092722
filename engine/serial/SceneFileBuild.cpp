/*
 * Builds a scene from JSON in counted steps: repeated Step calls carry it through reading, object
 * creation and field reading to a result. The JSON, the unfinished scene and the builder stay in
 * this object between steps, and the builder's queued entries point into that JSON, so it has to
 * stay in place until the fields are read. A fault does not stop the work early once there is JSON
 * to walk; whether the scene survives is decided at the end. Take the result only after Step has
 * returned true.
 */
#include "engine/serial/SceneFileBuild.h"

#include "engine/serial/Content.h"
#include "engine/serial/detail/ObjectBuilder.h"

namespace tw {

SceneFileBuild::SceneFileBuild(std::string path, std::string sceneName)
    : path_(std::move(path)), file_(Content::DisplayPath(path_)), scene_(std::make_unique<Scene>(std::move(sceneName))) {}

// The JSON is copied, so the caller's value need not outlive the build, and the Read phase finds
// it present and never touches the disk.
SceneFileBuild::SceneFileBuild(const Json& json, std::string file, std::string sceneName)
    : file_(std::move(file)), json_(json), scene_(std::make_unique<Scene>(std::move(sceneName))) {}

// Covers a build dropped halfway; after Finish or a failed read scene_ is already null.
SceneFileBuild::~SceneFileBuild() {
    if (scene_) scene_->DestroyAll();
}

// An early return leaves objects_ null. Step then passes through the next two phases with nothing
// to do, and Finish still collects the faults.
void SceneFileBuild::Begin() {
    builder_ = std::make_unique<detail::ObjectBuilder>(*scene_, nullptr);
    detail::ObjectBuilder& b = *builder_;
    b.file = file_;
    const Json& j = *json_;
    if (!j.is_object()) {
        b.Fault("a scene file is { \"format\": 1, \"objects\": [ ... ] }");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "format" && it.key() != "objects") {
            ReadContext::Scope s(b, it.key());
            b.Fault("unknown key \"" + it.key() + "\" (a scene has format and objects)");
        }
    }
    if (!j.contains("format") || j["format"] != 1) {
        ReadContext::Scope s(b, "format");
        b.Fault("a scene file needs \"format\": 1");
    }
    if (!j.contains("objects") || !j["objects"].is_array()) {
        ReadContext::Scope s(b, "objects");
        b.Fault("a scene file needs a list \"objects\"");
        return;
    }
    objects_ = &j["objects"];
}

bool SceneFileBuild::Step() {
    switch (phase_) {
        case Phase::Read: {
            if (!json_) {
                PlainReadContext ctx;
                ctx.file = file_;
                std::string why;
                if (!Content::Exists(path_, why)) {
                    ctx.Fault(why.empty() ? "there is no such scene file" : why);
                } else {
                    json_ = Content::ReadJson(path_, ctx);
                }
                if (!json_) {
                    ctx.TakeFaults(result_.faults);
                    phase_ = Phase::Done;
                    scene_->DestroyAll();
                    scene_.reset();
                    return true;
                }
            }
            Begin();
            phase_ = Phase::Objects;
            return false;
        }
        case Phase::Objects: {
            detail::ObjectBuilder& b = *builder_;
            const size_t total = objects_ ? objects_->size() : 0;
            // The limit is tested between top objects, never inside one. With 399 built and a
            // limit of 400, a top object of 50 descriptions is still built whole, giving 449, and
            // the next step runs to 849.
            const size_t until = b.ObjectsBuilt() + kObjectsPerStep;
            if (objects_) {
                ReadContext::Scope s(b, "objects");
                while (nextObject_ < total && b.ObjectsBuilt() < until) {
                    ReadContext::Scope si(b, nextObject_);
                    b.BuildObject((*objects_)[nextObject_++], nullptr, 0);
                }
            }
            if (nextObject_ >= total) phase_ = Phase::Fields;
            return false;
        }
        case Phase::Fields:
            builder_->ReadPending(nextPending_, kFieldsPerStep);
            if (nextPending_ < builder_->PendingCount()) return false;
            Finish();
            return true;
        case Phase::Done:
            return true;
    }
    return true;
}

// The faults are taken before the builder goes, and the builder goes before the scene it refers to
// is moved or destroyed.
void SceneFileBuild::Finish() {
    result_.faults = builder_->TakeAllFaults();
    builder_.reset();
    if (!HasBlockingFault(result_.faults)) {
        result_.scene = std::move(scene_);
    } else {
        scene_->DestroyAll();
        scene_.reset();
    }
    phase_ = Phase::Done;
}

float SceneFileBuild::Progress() const {
    switch (phase_) {
        case Phase::Read: return 0;
        case Phase::Objects: {
            const size_t total = objects_ ? objects_->size() : 0;
            // With 50 of 200 top objects built this gives 0.1 + 0.5 * 0.25 = 0.225. An empty list
            // counts as complete, 0.6, which is where the Fields phase starts.
            return 0.1f + 0.5f * (total ? static_cast<float>(nextObject_) / static_cast<float>(total) : 1.0f);
        }
        case Phase::Fields: {
            const size_t total = builder_->PendingCount();
            return 0.6f + 0.4f * (total ? static_cast<float>(nextPending_) / static_cast<float>(total) : 1.0f);
        }
        case Phase::Done: return 1;
    }
    return 1;
}

std::unique_ptr<Scene> SceneFileBuild::TakeScene(std::string& error) {
    if (!result_.scene) error = std::to_string(result_.faults.size()) + " fault(s) in its content";
    return std::move(result_.scene);
}

SceneLoader::Result SceneFileBuild::TakeResult() { return std::move(result_); }

}  // namespace tw
