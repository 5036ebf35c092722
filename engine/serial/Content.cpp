/*
 * Locates the content folder, builds the paths of files in it and reads them as JSON, with
 * problems recorded as faults in a context instead of thrown. The root path is the state shared by
 * all of this: PathOf and DisplayPath both work from it. Init therefore sets the root first and
 * then loads the scene list and layer names through the same path and reading functions that other
 * callers use. Without Init, the root is the source tree's content folder.
 */
#include "engine/serial/Content.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Strings.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/serial/JsonLimits.h"

namespace fs = std::filesystem;

namespace tw {
namespace {

std::string& RootRef() {
    static std::string root = std::string(TW_SOURCE_DIR) + "/content";
    return root;
}

// Goes through all entries so that one run reports every faulty one. An entry without a name is
// left out, but one with bad aliases or no scene file still goes into the list, with false
// returned. If the file itself cannot be used, the SceneManager's list is left untouched.
bool LoadSceneList(PlainReadContext& ctx) {
    std::string path = Content::PathOf("scenes/SceneList.json");
    ctx.file = Content::DisplayPath(path);
    // Both loaders share one context, so the position left by an earlier file is cleared.
    ctx.jsonPath.clear();
    std::string why;
    if (!Content::Exists(path, why)) {
        ctx.Fault(why.empty() ? "the scene list is missing" : why);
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
        // The scopes build the fault's place in the file, such as scenes, 2, aliases, and unwind
        // at the end of each pass, also on continue.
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
        // Exists clears `why` first, so an earlier entry's message cannot leak into this one.
        if (!Content::Exists(Content::SceneFile(entry.name), why)) {
            ctx.Fault(why.empty() ? "scene \"" + entry.name + "\" has no file " +
                                        Content::DisplayPath(Content::SceneFile(entry.name))
                                  : "scene \"" + entry.name + "\": " + why);
            ok = false;
        }
        entries.push_back(std::move(entry));
    }
    SceneManager::SetSceneList(std::move(entries));
    return ok;
}

// The file is optional: absent counts as success, while a path that cannot be looked up is a
// fault.
bool LoadLayers(PlainReadContext& ctx) {
    std::string path = Content::PathOf("layers.json");
    ctx.file = Content::DisplayPath(path);
    ctx.jsonPath.clear();
    std::string why;
    if (!Content::Exists(path, why)) {
        if (why.empty()) return true;  // no layer names: the built-in ones only
        ctx.Fault(why);
        return false;
    }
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
        // The order matters: `*n` is read only once the key has parsed as a number. For "8":
        // "Player" this calls SetName(8, "Player"). Names set before a faulty entry stay set.
        if (!n || !it.value().is_string() || !Layers::SetName(*n, it.value().get<std::string>())) {
            ctx.Fault("expected a layer number from 8 to 31 and a name");
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool Content::Init(const std::string& root, std::vector<LoadFault>* faults) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(root, ec);
    // The root is kept in resolved form because DisplayPath resolves its paths the same way and
    // then compares the two as text.
    RootRef() = ec ? fs::absolute(root, ec).lexically_normal().string() : canonical.string();
    PlainReadContext ctx;
    bool ok = LoadSceneList(ctx);
    // LoadLayers stands left of && so that it runs, and reports its faults, even when the scene
    // list failed.
    ok = LoadLayers(ctx) && ok;
    if (faults) ctx.TakeFaults(*faults);
    return ok;
}

const std::string& Content::Root() { return RootRef(); }

// A non-empty environment variable wins and is returned unchecked. Otherwise, for
// /opt/tw/bin/game, the search tries /opt/tw/bin/content, then /opt/tw/content and so on upwards,
// accepting a folder that holds scenes/SceneList.json.
std::string Content::FindRoot(const std::string& executablePath) {
    if (const char* env = std::getenv("TW_CONTENT_DIR"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / "content" / "scenes" / "SceneList.json", ec)) return (dir / "content").string();
        // The top folder is its own parent, so without this the loop would not end.
        if (dir == dir.parent_path()) break;
    }
    return std::string(TW_SOURCE_DIR) + "/content";
}

// With the root /work/content, /work/content/scenes/A.scene.json shows as
// content/scenes/A.scene.json, and a path outside the root comes back as given.
std::string Content::DisplayPath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    // A path the file system cannot resolve (a name too long for it) is shown
    // as written, still relative to the content folder where it is inside it.
    if (ec) p = fs::absolute(path, ec).lexically_normal();
    fs::path root(Root());
    auto rel = p.lexically_relative(root);
    if (!rel.empty() && !str::StartsWith(rel.string(), "..")) return "content/" + rel.string();
    return path;
}

// Plain joining: ".." in the name is not resolved or refused here. AssetDatabase::Load checks its
// names before calling.
std::string Content::PathOf(std::string_view relative) { return Root() + "/" + std::string(relative); }
std::string Content::SceneFile(std::string_view n) { return PathOf("scenes/" + std::string(n) + ".scene.json"); }
std::string Content::PrefabFile(std::string_view n) { return PathOf("prefabs/" + std::string(n) + ".prefab.json"); }
std::string Content::AssetFile(std::string_view n) { return PathOf(std::string(n) + ".asset.json"); }

bool Content::Exists(const std::string& path, std::string& why) {
    why.clear();
    std::error_code ec;
    const bool there = fs::exists(path, ec);
    // A file that is simply absent does not set the error code, which is how callers tell "not
    // there" from "could not look".
    if (ec) why = "cannot look for " + DisplayPath(path) + ": " + ec.message();
    return there && !ec;
}

namespace {

// Line and column (from 1) of a byte offset, as an editor shows them.
std::string Position(const std::string& text, size_t byte) {
    byte = std::min(byte, text.size());
    size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(byte), '\n'));
    // The search starts before the byte itself, so a line break counts as the end of its own line;
    // byte 0 is split off because 0 - 1 would wrap around.
    size_t lastNl = byte == 0 ? std::string::npos : text.rfind('\n', byte - 1);
    size_t col = lastNl == std::string::npos ? byte + 1 : byte - lastNl;
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// The parser's own words for a fault, without its exception id
// ("[json.exception.parse_error.101] ") and its position, which is given in
// the form above instead.
std::string ParseReason(const std::string& what) {
    std::string rest = what;
    if (str::StartsWith(rest, "[json.exception.")) {
        size_t close = rest.find("] ");
        if (close != std::string::npos) rest = rest.substr(close + 2);
    }
    if (str::StartsWith(rest, "parse error")) {
        size_t colon = rest.find(": ");
        if (colon != std::string::npos) rest = rest.substr(colon + 2);
    }
    return rest;
}

}  // namespace

std::optional<Json> Content::ReadJson(const std::string& path, ReadContext& ctx) {
    std::error_code ec;
    // Checked first because some platforms let a folder be opened as a stream and fail only on
    // reading.
    if (fs::is_directory(path, ec)) {
        ctx.Fault("this is a folder, not a file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ctx.Fault("cannot open the file");
        return std::nullopt;
    }
    // Refuse what cannot be content before reading it all (a file that is not
    // a regular one, such as a pipe, has no size and is read up to the limit).
    const std::string tooLarge = "the file is larger than " + std::to_string(JsonLimits::kMaxFileBytes >> 20) +
                                 " MiB, the most a content file may be";
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > JsonLimits::kMaxFileBytes) {
        ctx.Fault(tooLarge);
        return std::nullopt;
    }
    std::string text;
    std::array<char, 1 << 16> chunk{};
    // The last chunk is usually short, which makes read fail, so gcount decides whether there is
    // still data. A file of 70000 bytes gives 65536, then 4464 with a failed read, then 0, which
    // ends the loop.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<size_t>(in.gcount()));
        // Repeats the limit while reading, for files whose size was unknown or grew after the
        // check.
        if (text.size() > JsonLimits::kMaxFileBytes) {
            ctx.Fault(tooLarge);
            return std::nullopt;
        }
    }
    // Reaching the end sets the eof and fail bits but not bad, so this catches real read errors
    // only.
    if (in.bad()) {
        ctx.Fault("cannot read the file");
        return std::nullopt;
    }
    // Scans the raw text before parsing, so no tree is built for a file that nests too deep; the
    // offset found gives the place in the message.
    if (size_t deep = JsonLimits::FindTooDeep(text); deep != std::string_view::npos) {
        ctx.Fault("lists and objects nest deeper than " + std::to_string(JsonLimits::kMaxDepth) + " levels at " +
                  Position(text, deep));
        return std::nullopt;
    }
    try {
        // The last two arguments turn on exceptions and the skipping of comments. The parser's
        // error offset counts from 1, so the handler below lowers it by one for Position, leaving
        // 0 alone.
        return Json::parse(text, nullptr, true, true);
    } catch (const Json::parse_error& e) {
        // Turn the byte offset into a line and column a designer can find.
        ctx.Fault("not valid JSON at " + Position(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + ParseReason(e.what()));
        return std::nullopt;
    } catch (const Json::exception& e) {
        // A number too large for a double ("1e400") is an out_of_range error
        // with no offset; its message quotes the number, which finds the place.
        const std::string reason = ParseReason(e.what());
        // From a message quoting '1e400' this takes 1e400 and reports where that text first
        // occurs. With no pair of quotes, or no match, the place is left out.
        const size_t open = reason.find('\''), close = reason.rfind('\'');
        size_t at = std::string::npos;
        if (open != std::string::npos && close > open) at = text.find(reason.substr(open + 1, close - open - 1));
        ctx.Fault("not valid JSON" + (at == std::string::npos ? std::string() : " at " + Position(text, at)) + ": " +
                  reason);
        return std::nullopt;
    }
}

// Returns full paths, not ones relative to the root, and an empty list when the folder does not
// exist.
std::vector<std::string> Content::ListFiles(std::string_view relativeDir, std::string_view suffix) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path dir = fs::path(Root()) / relativeDir;
    if (!fs::exists(dir, ec)) return out;
    // The error-code forms throughout: a folder that cannot be read ends the
    // listing there instead of throwing.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Has its own error code because the loop stops on `ec`: an entry whose type cannot be
        // read is skipped and the listing goes on.
        std::error_code typeEc;
        if (it->is_regular_file(typeEc) && str::EndsWith(it->path().filename().string(), suffix))
            out.push_back(it->path().string());
    }
    // Directory iteration has no defined order, so sorting keeps the result the same from run to
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace tw
