/*
 * Gathers the faults met while content is read, each stamped with the file and JSON path current
 * at that moment. Scope objects lengthen the path as reading descends and cut it back when they
 * end, so a fault must be recorded while its scope is alive. TakeFaults hands the gathered faults
 * on, and the free functions merge, test or log such lists.
 */
#include "engine/reflect/ReadContext.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Log.h"
#include "engine/base/Strings.h"
#include "engine/scene/SceneObject.h"

namespace tw {

std::string LoadFault::ToString() const {
    return file + ": " + (jsonPath.empty() ? std::string("(top)") : jsonPath) + ": " + reason;
}

void AddUniqueFault(std::vector<LoadFault>& faults, LoadFault fault) {
    // Equality includes the repaired flag, so a blocking and a repaired fault with the same text
    // are both kept.
    if (std::find(faults.begin(), faults.end(), fault) == faults.end()) faults.push_back(std::move(fault));
}

SceneObject* ReadContext::ResolveRelative(SceneObject* owner, std::string_view path) {
    if (!owner) return nullptr;
    if (path == "." || path == "./") return owner;
    if (str::StartsWith(path, "./")) return owner->FindChild(path.substr(2));
    // The ".." stays in the path, leaving the upward steps to FindChild.
    if (str::StartsWith(path, "..")) return owner->FindChild(path);
    return nullptr;
}

void ReadContext::Fault(std::string reason) { faults_.push_back({file, jsonPath, std::move(reason)}); }

void ReadContext::Repaired(std::string reason) {
    faults_.push_back({file, jsonPath, std::move(reason), true});
}

bool HasBlockingFault(const std::vector<LoadFault>& faults) {
    return std::any_of(faults.begin(), faults.end(), [](const LoadFault& f) { return !f.repaired; });
}

void LogFaults(const std::vector<LoadFault>& faults) {
    for (const LoadFault& f : faults) {
        if (f.repaired) {
            Log::Warning(f.ToString() + " (repaired for this run; --check reports it)");
        } else {
            Log::Error(f.ToString());
        }
    }
}

void ReadContext::TakeFaults(std::vector<LoadFault>& into) {
    // Appends without looking for duplicates; the context is then empty and can gather again.
    into.insert(into.end(), faults_.begin(), faults_.end());
    faults_.clear();
}

namespace {
bool IsPlainKey(std::string_view key) {
    if (key.empty()) return false;
    // The cast matters because isalnum is undefined for negative char values.
    for (char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}
}  // namespace

// size_ keeps the length before the key is added, so nested scopes must end in reverse order. Key
// "a" then index 3 gives "a[3]".
ReadContext::Scope::Scope(ReadContext& ctx, std::string_view key) : ctx_(ctx), size_(ctx.jsonPath.size()) {
    if (IsPlainKey(key)) {
        if (!ctx.jsonPath.empty()) ctx.jsonPath += '.';
        ctx.jsonPath += key;
    } else {
        ctx.jsonPath += "[\"";
        ctx.jsonPath += key;
        ctx.jsonPath += "\"]";
    }
}

ReadContext::Scope::Scope(ReadContext& ctx, size_t index) : ctx_(ctx), size_(ctx.jsonPath.size()) {
    ctx.jsonPath += '[';
    ctx.jsonPath += std::to_string(index);
    ctx.jsonPath += ']';
}

}  // namespace tw
