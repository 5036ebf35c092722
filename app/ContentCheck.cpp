/*
 * Runs content files through the engine's loaders and gathers the faults they report; what gets
 * built on the way is thrown away. The suffix of a file's name picks the loader: scene, prefab or
 * asset. The whole-content pass starts the content root again, lists files by suffix, sends them
 * one by one through the single-file check and then reads the autoplay's level scripts. Scene and
 * prefab faults that carry the file's own display path are renamed to the name the caller gave.
 */
#include "app/ContentCheck.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Autoplay.h"
#include "engine/base/Strings.h"
#include "engine/scene/Scene.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/serial/Content.h"
#include "engine/serial/SceneLoader.h"

namespace fs = std::filesystem;
using namespace tw;

namespace app {
namespace {

std::vector<LoadFault> CheckPrefabFile(const std::string& file, const std::string& display) {
    PlainReadContext ctx;
    ctx.file = display;
    std::vector<LoadFault> faults;
    auto j = Content::ReadJson(file, ctx);
    // A file that cannot be read and one with the wrong shape leave by the same exit: the shape
    // fault goes into the context and j is emptied, so the next test hands over whatever the
    // context holds.
    if (j && (!j->is_object() || !j->contains("object") || !(*j)["object"].is_object())) {
        ctx.Fault("a prefab file is { \"format\": 1, \"object\": { ... } }");
        j.reset();
    }
    if (!j) {
        ctx.TakeFaults(faults);
        return faults;
    }
    Prefab prefab;
    prefab.object = (*j)["object"];
    prefab.file = file;
    Scene holding("(check)");
    SceneLoader::BuildPrefab(prefab, holding, faults);
    // Absolute paths in a prefab name objects of the scene that places it (a
    // level names the managers and the HUD): on its own they resolve to
    // nothing, and they are checked with every scene that places it.
    const std::string shownFile = Content::DisplayPath(file);
    // Only paths that begin with a slash are let off: a reason starting unresolved path "/UI/HUD
    // is dropped, while unresolved path "Body/Arm stays a fault. The test leans on the exact
    // wording of the reason, so a change to that wording has to be made here too.
    std::erase_if(faults, [&](const LoadFault& f) {
        return f.file == shownFile && str::StartsWith(f.reason, "unresolved path \"/");
    });
    // Faults of the prefab's own description carry its display name as given.
    std::string shown = Content::DisplayPath(file);
    for (LoadFault& f : faults)
        if (f.file == shown) f.file = display;
    holding.DestroyAll();
    return faults;
}

}  // namespace

std::vector<LoadFault> ContentCheck::CheckFile(const std::string& file, const std::string& display) {
    std::vector<LoadFault> faults;
    std::string why;
    if (!Content::Exists(file, why)) {
        faults.push_back({display, "", why.empty() ? "there is no such file" : why});
        return faults;
    }
    if (str::EndsWith(file, ".prefab.json")) return CheckPrefabFile(file, display);
    if (str::EndsWith(file, ".scene.json")) {
        // GamePlay.scene.json gives the scene name GamePlay: 19 characters less the 11 of the
        // suffix.
        std::string name = fs::path(file).filename().string();
        name = name.substr(0, name.size() - std::string(".scene.json").size());
        SceneLoader::Result r = SceneLoader::LoadSceneFile(file, name);
        std::string shown = Content::DisplayPath(file);
        for (LoadFault& f : r.faults)
            if (f.file == shown) f.file = display;
        if (r.scene) r.scene->DestroyAll();
        return r.faults;
    }
    // Assets: .asset.json files and the kinds with a suffix of their own (timelines).
    std::vector<std::string> suffixes = {".asset.json"};
    for (const AssetDatabase::FileKind& kind : AssetDatabase::FileKinds()) suffixes.push_back(kind.suffix);
    for (const std::string& suffix : suffixes) {
        if (!str::EndsWith(file, suffix)) continue;
        std::error_code ec;
        // The asset is loaded by its path below the content root, without the suffix:
        // shop/hats.asset.json becomes shop/hats. The path is made canonical first because
        // lexically_relative compares names only and does not look through links.
        fs::path rel = fs::weakly_canonical(file, ec).lexically_relative(fs::path(Content::Root()));
        std::string name = rel.string();
        name = name.substr(0, name.size() - suffix.size());
        std::string error;
        AssetDatabase::Load(name, error, &faults);
        // The error text is used only when the load listed no faults, so a failure is not lost and
        // a detailed one is not told twice.
        if (!error.empty() && faults.empty()) faults.push_back({display, "", error});
        return faults;
    }
    std::string kinds = "asset (.asset.json)";
    for (const AssetDatabase::FileKind& kind : AssetDatabase::FileKinds())
        kinds += ", " + kind.typeName + " (" + kind.suffix + ")";
    faults.push_back({display, "", "not a scene (.scene.json), prefab (.prefab.json), " + kinds + " file"});
    return faults;
}

std::vector<LoadFault> ContentCheck::CheckFiles(const std::vector<std::string>& files) {
    std::vector<LoadFault> out;
    for (const std::string& f : files) {
        auto faults = CheckFile(f, f);
        out.insert(out.end(), faults.begin(), faults.end());
    }
    return out;
}

std::vector<LoadFault> ContentCheck::CheckAll() {
    std::vector<LoadFault> out;
    Content::Init(Content::Root(), &out);
    std::vector<std::string> files = Content::ListFiles("", ".scene.json");
    for (const std::string& f : Content::ListFiles("", ".prefab.json")) files.push_back(f);
    for (const std::string& f : Content::ListFiles("", ".asset.json")) files.push_back(f);
    for (const AssetDatabase::FileKind& kind : AssetDatabase::FileKinds())
        for (const std::string& f : Content::ListFiles("", kind.suffix)) files.push_back(f);
    // Faults go in through AddUniqueFault because one fault can turn up several times: a prefab is
    // checked by itself and again within the scenes that place it.
    for (const std::string& f : files) {
        auto faults = CheckFile(f, Content::DisplayPath(f));
        for (LoadFault& fault : faults) AddUniqueFault(out, std::move(fault));
    }
    // The autoplay's level scripts, where the content has them: one a level,
    // a player's verbs only.
    if (!Content::ListFiles("autoplay", ".tws").empty()) {
        // One script in the folder is enough to require the full set: with level0.tws alone,
        // levels 1 to 9 each give a missing fault.
        for (int n = 0; n < Autoplay::kLevels; ++n) {
            const std::string file = Content::PathOf("autoplay/level" + std::to_string(n) + ".tws");
            std::ifstream in(file);
            if (!in) {
                out.push_back({Content::DisplayPath(file), "", "missing: the autoplay plays each level from its script"});
                continue;
            }
            std::stringstream text;
            text << in.rdbuf();
            const Autoplay::Refusal refusal = Autoplay::CheckLevelScript(text.str());
            if (!refusal.reason.empty())
                out.push_back({Content::DisplayPath(file), "line " + std::to_string(refusal.line), refusal.reason});
        }
    }
    return out;
}

}  // namespace app
