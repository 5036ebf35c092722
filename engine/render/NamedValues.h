/*
 * Keeps values in a map sorted by name and describes that map to the reflection system, so a type
 * holding one can be read from and written to JSON. The description hands each value to the
 * descriptor of T, so the table accepts whatever T itself can read.
 */
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/reflect/TypeDesc.h"

namespace tw {

/// A table of values by name, such as a material's float parameters. In
/// content it is a JSON object whose values read as T: { "_Exposure": 1.3 }.
template <class T>
class NamedValues {
public:
    using Map = std::map<std::string, T, std::less<>>;

    /// The value named `name`, or null.
    [[nodiscard]] const T* Find(std::string_view name) const {
        auto it = values_.find(name);
        return it == values_.end() ? nullptr : &it->second;
    }
    [[nodiscard]] bool Has(std::string_view name) const { return Find(name) != nullptr; }
    /// Sets or adds the value named `name`.
    void Set(std::string_view name, const T& value) {
        // The map's transparent comparison lets a string_view be looked up directly; a std::string
        // is built only when a new name is added.
        auto it = values_.find(name);
        if (it != values_.end()) {
            it->second = value;
        } else {
            values_.emplace(std::string(name), value);
        }
    }
    void Remove(std::string_view name) {
        auto it = values_.find(name);
        if (it != values_.end()) values_.erase(it);
    }
    [[nodiscard]] const Map& All() const { return values_; }
    [[nodiscard]] size_t size() const { return values_.size(); }

private:
    Map values_;
};

template <class T>
struct TypeDescFor<NamedValues<T>> {
    class Desc : public TypeDesc {
    public:
        std::string Name() const override { return "table of " + TypeOf<T>()->Name() + " by name"; }
        bool Read(void* dst, const Json& j, ReadContext& ctx) const override {
            if (!j.is_object()) {
                ctx.Fault("expected an object of names and values (" + Name() + "), got " + detail::JsonKind(j));
                return false;
            }
            // Entries gather in a local table, so a failed read leaves the destination as it was,
            // and a good one replaces its old entries rather than merging with them.
            NamedValues<T> out;
            bool ok = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                // The scope ties faults raised while this value is read to its key.
                ReadContext::Scope s(ctx, it.key());
                T v{};
                if (TypeOf<T>()->Read(&v, it.value(), ctx)) {
                    out.Set(it.key(), v);
                } else {
                    // A bad entry does not end the loop, so the ones after it are still read.
                    ok = false;
                }
            }
            if (ok) *static_cast<NamedValues<T>*>(dst) = std::move(out);
            return ok;
        }
        Json Write(const void* src) const override {
            Json obj = Json::object();
            for (const auto& [name, v] : static_cast<const NamedValues<T>*>(src)->All())
                obj[name] = TypeOf<T>()->Write(&v);
            return obj;
        }
        int Match(const Json& j) const override { return j.is_object() ? 1 : 0; }
    };
    static const TypeDesc* Get() {
        static Desc d;
        return &d;
    }
};

}  // namespace tw
