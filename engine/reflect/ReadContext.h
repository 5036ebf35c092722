#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class SceneObject;
class Asset;

/// One fault found while reading content: file, JSON path and reason.
struct LoadFault {
    std::string file;
    std::string jsonPath;
    std::string reason;
    /// A value the engine can still use after repairing it (a negative radius,
    /// a body without mass): `--check` reports it like any fault, while a game
    /// loading the content warns once and goes on.
    bool repaired = false;
    /// "FILE: JSON.PATH: reason"
    [[nodiscard]] std::string ToString() const;
    friend bool operator==(const LoadFault&, const LoadFault&) = default;
};

/// Adds `fault` to `faults` unless the same fault is there already (one asset
/// reached from several fields reports its fault once).
void AddUniqueFault(std::vector<LoadFault>& faults, LoadFault fault);
/// True when any of `faults` stops the content from loading (one that is not repaired).
[[nodiscard]] bool HasBlockingFault(const std::vector<LoadFault>& faults);
/// Writes `faults` to the log as a running game reports them: an error each,
/// or a warning for one that is repaired for this run.
void LogFaults(const std::vector<LoadFault>& faults);

/// What reading a JSON value into an engine value needs: where faults go and
/// how references are resolved. The scene loader, the prefab instancer and the
/// automation driver each provide one.
class ReadContext {
public:
    virtual ~ReadContext() = default;

    /// Records a fault at the current JSON path.
    void Fault(std::string reason);
    /// Records a fault the engine repairs at run time (see LoadFault::repaired).
    void Repaired(std::string reason);
    [[nodiscard]] const std::vector<LoadFault>& Faults() const { return faults_; }
    [[nodiscard]] bool HasFaults() const { return !faults_.empty(); }
    void TakeFaults(std::vector<LoadFault>& into);

    /// The object a reference path names ("/A/B" from the top of the scene;
    /// "./X" and "../X" relative to the object being read), or null.
    virtual SceneObject* ResolveObject(std::string_view path) = 0;
    /// The asset "asset:PATH" names; null with `error` set when it cannot be loaded.
    virtual std::shared_ptr<Asset> LoadAsset(std::string_view path, std::string& error) = 0;

    /// The object a relative path names from `owner`: "." or "./" is `owner`,
    /// "./A/B" and "../A" go down and up from it. Null for absolute paths, for
    /// a null owner, or when nothing is there.
    [[nodiscard]] static SceneObject* ResolveRelative(SceneObject* owner, std::string_view path);

    std::string file;      ///< file being read, for faults
    std::string jsonPath;  ///< JSON path of the value being read

    /// Extends the JSON path for the lifetime of the scope: ".name" or "[3]".
    class Scope {
    public:
        Scope(ReadContext& ctx, std::string_view key);
        Scope(ReadContext& ctx, size_t index);
        ~Scope() { ctx_.jsonPath.resize(size_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& ctx_;
        size_t size_;
    };

private:
    std::vector<LoadFault> faults_;
};

/// A context for values that hold no references: every object path and asset
/// name is unresolved (a fault the reading type reports).
class PlainReadContext : public ReadContext {
public:
    SceneObject* ResolveObject(std::string_view) override { return nullptr; }
    std::shared_ptr<Asset> LoadAsset(std::string_view, std::string& error) override {
        error = "no assets can be named here";
        return nullptr;
    }
};

}  // namespace tw
