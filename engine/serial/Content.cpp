#include "engine/serial/Content.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Strings.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"

namespace fs = std::filesystem;

namespace tw {
namespace {

std::string& RootRef() {
    static std::string root = std::string(TW_SOURCE_DIR) + "/content";
    return root;
}

bool LoadSceneList(PlainReadContext& ctx) {
    std::string path = Content::PathOf("scenes/SceneList.json");
    ctx.file = Content::DisplayPath(path);
    ctx.jsonPath.clear();
    if (!fs::exists(path)) {
        ctx.Fault("the scene list is missing");
        return false;
    }
    auto j = Content::ReadJson(path, ctx);
    if (!j) return false;
    if (!j->is_object() || !j->contains("scenes") || !(*j)["scenes"].is_array()) {
        ctx.Fault("expected { \"scenes\": [ { \"name\": ..., \"aliases\": [...] } ] }");
        return false;
    }
    std::vector<SceneManager::Entry> entries;
    const Json& scenes = (*j)["scenes"];
    bool ok = true;
    for (size_t i = 0; i < scenes.size(); ++i) {
        ReadContext::Scope s1(ctx, "scenes");
        ReadContext::Scope s2(ctx, i);
        const Json& e = scenes[i];
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
            ctx.Fault("expected { \"name\": \"SceneName\" }");
            ok = false;
            continue;
        }
        SceneManager::Entry entry;
        entry.name = e["name"].get<std::string>();
        if (e.contains("aliases")) {
            ReadContext::Scope s3(ctx, "aliases");
            if (!TypeOf<std::vector<std::string>>()->Read(&entry.aliases, e["aliases"], ctx)) ok = false;
        }
        if (!fs::exists(Content::SceneFile(entry.name))) {
            ctx.Fault("scene \"" + entry.name + "\" has no file " + Content::DisplayPath(Content::SceneFile(entry.name)));
            ok = false;
        }
        entries.push_back(std::move(entry));
    }
    SceneManager::SetSceneList(std::move(entries));
    return ok;
}

bool LoadLayers(PlainReadContext& ctx) {
    std::string path = Content::PathOf("layers.json");
    if (!fs::exists(path)) return true;
    ctx.file = Content::DisplayPath(path);
    ctx.jsonPath.clear();
    auto j = Content::ReadJson(path, ctx);
    if (!j) return false;
    if (!j->is_object()) {
        ctx.Fault("expected { \"8\": \"Player\", ... }");
        return false;
    }
    bool ok = true;
    for (auto it = j->begin(); it != j->end(); ++it) {
        ReadContext::Scope s(ctx, it.key());
        auto n = str::ParseInt(it.key());
        if (!n || !it.value().is_string() || !Layers::SetName(*n, it.value().get<std::string>())) {
            ctx.Fault("expected a layer number from 8 to 31 and a name");
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool Content::Init(const std::string& root, std::vector<LoadFault>* faults) {
    RootRef() = fs::weakly_canonical(root).string();
    PlainReadContext ctx;
    bool ok = LoadSceneList(ctx);
    ok = LoadLayers(ctx) && ok;
    if (faults) ctx.TakeFaults(*faults);
    return ok;
}

const std::string& Content::Root() { return RootRef(); }

std::string Content::FindRoot(const std::string& executablePath) {
    if (const char* env = std::getenv("TW_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / "content" / "scenes" / "SceneList.json", ec)) return (dir / "content").string();
        if (dir == dir.parent_path()) break;
    }
    return std::string(TW_SOURCE_DIR) + "/content";
}

std::string Content::DisplayPath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    fs::path root(Root());
    auto rel = p.lexically_relative(root);
    if (!rel.empty() && !str::StartsWith(rel.string(), "..")) return "content/" + rel.string();
    return path;
}

std::string Content::PathOf(std::string_view relative) { return Root() + "/" + std::string(relative); }
std::string Content::SceneFile(std::string_view n) { return PathOf("scenes/" + std::string(n) + ".scene.json"); }
std::string Content::PrefabFile(std::string_view n) { return PathOf("prefabs/" + std::string(n) + ".prefab.json"); }
std::string Content::AssetFile(std::string_view n) { return PathOf(std::string(n) + ".asset.json"); }

std::optional<Json> Content::ReadJson(const std::string& path, ReadContext& ctx) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ctx.Fault("cannot open the file");
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    try {
        return Json::parse(text, nullptr, true, true);
    } catch (const Json::parse_error& e) {
        // Turn the byte offset into a line and column a designer can find.
        size_t byte = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + byte, '\n'));
        size_t lastNl = text.rfind('\n', byte == 0 ? 0 : byte - 1);
        size_t col = lastNl == std::string::npos ? byte + 1 : byte - lastNl;
        std::string what = e.what();
        size_t colon = what.find("error");
        ctx.Fault("not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(col) + ": " +
                  (colon == std::string::npos ? what : what.substr(colon)));
        return std::nullopt;
    }
}

std::vector<std::string> Content::ListFiles(std::string_view relativeDir, std::string_view suffix) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path dir = fs::path(Root()) / relativeDir;
    if (!fs::exists(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_regular_file() && str::EndsWith(it->path().filename().string(), suffix))
            out.push_back(it->path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tw
