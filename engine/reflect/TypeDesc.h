#pragma once
// How values of each C++ type are read from and written to content JSON.
// TypeOf<T>() gives the descriptor of T; the registry, the scene loader and the
// automation driver all go through it, so a value reads the same everywhere.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/reflect/Asset.h"
#include "engine/reflect/ReadContext.h"
#include "engine/scene/LayerMask.h"

namespace tw {

using Json = nlohmann::ordered_json;

class SceneObject;
class Component;
class Transform;

/// Reads and writes one C++ type. `dst`/`src` point at a value of that type.
class TypeDesc {
public:
    virtual ~TypeDesc() = default;
    [[nodiscard]] virtual std::string Name() const = 0;
    /// Reads `j` into `*dst`. On a fault, records it in `ctx` and returns false
    /// (leaving `*dst` unchanged or partly read).
    virtual bool Read(void* dst, const Json& j, ReadContext& ctx) const = 0;
    [[nodiscard]] virtual Json Write(const void* src) const = 0;
    /// How well a JSON value fits this type, for choosing between overloads:
    /// 0 does not fit, higher fits better.
    [[nodiscard]] virtual int Match(const Json& j) const = 0;
};

template <class T, class Enable = void>
struct TypeDescFor;

template <class T>
const TypeDesc* TypeOf() {
    return TypeDescFor<std::remove_cv_t<T>>::Get();
}

namespace detail {

/// The value a JSON kind is, in words, for fault messages.
std::string JsonKind(const Json& j);

template <class T>
class SimpleDesc : public TypeDesc {
public:
    using ReadFn = bool (*)(T&, const Json&, ReadContext&);
    using WriteFn = Json (*)(const T&);
    using MatchFn = int (*)(const Json&);
    SimpleDesc(const char* name, ReadFn r, WriteFn w, MatchFn m) : name_(name), read_(r), write_(w), match_(m) {}
    std::string Name() const override { return name_; }
    bool Read(void* dst, const Json& j, ReadContext& ctx) const override { return read_(*static_cast<T*>(dst), j, ctx); }
    Json Write(const void* src) const override { return write_(*static_cast<const T*>(src)); }
    int Match(const Json& j) const override { return match_(j); }

private:
    const char* name_;
    ReadFn read_;
    WriteFn write_;
    MatchFn match_;
};

// Descriptors of the built-in value types (defined in TypeDesc.cpp).
const TypeDesc* BoolDesc();
const TypeDesc* IntDesc();
const TypeDesc* FloatDesc();
const TypeDesc* DoubleDesc();
const TypeDesc* StringDesc();
const TypeDesc* Vector2Desc();
const TypeDesc* Vector3Desc();
const TypeDesc* Vector4Desc();
const TypeDesc* ColorDesc();
const TypeDesc* QuaternionDesc();
const TypeDesc* LayerMaskDesc();
const TypeDesc* SceneObjectRefDesc();
const TypeDesc* TransformRefDesc();

// Component references: resolution by the registry (TypeRegistry.cpp).
struct ComponentRefOps {
    /// Finds on the object named by `text` ("/Path" or "/Path:Type") a component
    /// for which `isT` holds; records a fault and returns null otherwise.
    static Component* Resolve(const Json& j, ReadContext& ctx, std::type_index wanted,
                              bool (*isT)(const Component*), const char* wantedName);
    static Json Write(const Component* c);
};

// Enums and records: looked up in the registry by C++ type when first used.
struct EnumOps {
    static bool Read(std::type_index type, long long& value, const Json& j, ReadContext& ctx);
    static Json Write(std::type_index type, long long value);
    static int Match(std::type_index type, const Json& j);
    static std::string Name(std::type_index type);
};
struct RecordOps {
    static bool Read(std::type_index type, void* dst, const Json& j, ReadContext& ctx);
    static Json Write(std::type_index type, const void* src);
    static std::string Name(std::type_index type);
};
struct AssetOps {
    /// Loads "asset:PATH" (or null) and checks it is a T; records a fault otherwise.
    static std::shared_ptr<Asset> Read(const Json& j, ReadContext& ctx, bool (*isT)(const Asset*),
                                       const char* wantedName, bool& ok);
    static Json Write(const Asset* a);
};

template <class T>
std::string ShortTypeName();

}  // namespace detail

// Built-in value types.
template <> struct TypeDescFor<bool> { static const TypeDesc* Get() { return detail::BoolDesc(); } };
template <> struct TypeDescFor<int> { static const TypeDesc* Get() { return detail::IntDesc(); } };
template <> struct TypeDescFor<float> { static const TypeDesc* Get() { return detail::FloatDesc(); } };
template <> struct TypeDescFor<double> { static const TypeDesc* Get() { return detail::DoubleDesc(); } };
template <> struct TypeDescFor<std::string> { static const TypeDesc* Get() { return detail::StringDesc(); } };
template <> struct TypeDescFor<Vector2> { static const TypeDesc* Get() { return detail::Vector2Desc(); } };
template <> struct TypeDescFor<Vector3> { static const TypeDesc* Get() { return detail::Vector3Desc(); } };
template <> struct TypeDescFor<Vector4> { static const TypeDesc* Get() { return detail::Vector4Desc(); } };
template <> struct TypeDescFor<Color> { static const TypeDesc* Get() { return detail::ColorDesc(); } };
template <> struct TypeDescFor<Quaternion> { static const TypeDesc* Get() { return detail::QuaternionDesc(); } };
template <> struct TypeDescFor<LayerMask> { static const TypeDesc* Get() { return detail::LayerMaskDesc(); } };
template <> struct TypeDescFor<Ref<SceneObject>> { static const TypeDesc* Get() { return detail::SceneObjectRefDesc(); } };
template <> struct TypeDescFor<Ref<Transform>> { static const TypeDesc* Get() { return detail::TransformRefDesc(); } };

/// Reference to a component of type T: "/Path:Type" or "/Path" (the first T there).
template <class T>
struct TypeDescFor<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>>> {
    class Desc : public TypeDesc {
    public:
        std::string Name() const override { return "reference to " + detail::ShortTypeName<T>(); }
        bool Read(void* dst, const Json& j, ReadContext& ctx) const override {
            auto& ref = *static_cast<Ref<T>*>(dst);
            if (j.is_null()) {
                ref = nullptr;
                return true;
            }
            Component* c = detail::ComponentRefOps::Resolve(
                j, ctx, typeid(T), [](const Component* x) { return dynamic_cast<const T*>(x) != nullptr; },
                nullptr);
            if (!c) return false;
            ref = Ref<T>(dynamic_cast<T*>(c));
            return true;
        }
        Json Write(const void* src) const override {
            return detail::ComponentRefOps::Write(static_cast<const Ref<T>*>(src)->Get());
        }
        int Match(const Json& j) const override { return j.is_null() ? 2 : (j.is_string() ? 1 : 0); }
    };
    static const TypeDesc* Get() {
        static Desc d;
        return &d;
    }
};

/// Reference to an asset of type T: "asset:PATH".
template <class T>
struct TypeDescFor<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    class Desc : public TypeDesc {
    public:
        std::string Name() const override { return "asset " + detail::ShortTypeName<T>(); }
        bool Read(void* dst, const Json& j, ReadContext& ctx) const override {
            bool ok = true;
            auto a = detail::AssetOps::Read(
                j, ctx, [](const Asset* x) { return dynamic_cast<const T*>(x) != nullptr; },
                nullptr, ok);
            if (!ok) return false;
            *static_cast<std::shared_ptr<T>*>(dst) = std::dynamic_pointer_cast<T>(a);
            return true;
        }
        Json Write(const void* src) const override {
            return detail::AssetOps::Write(static_cast<const std::shared_ptr<T>*>(src)->get());
        }
        int Match(const Json& j) const override {
            return j.is_null() ? 2 : (j.is_string() && j.get<std::string>().rfind("asset:", 0) == 0 ? 3 : 0);
        }
    };
    static const TypeDesc* Get() {
        static Desc d;
        return &d;
    }
};

/// Lists: JSON arrays.
template <class T>
struct TypeDescFor<std::vector<T>> {
    class Desc : public TypeDesc {
    public:
        std::string Name() const override { return "list of " + TypeOf<T>()->Name(); }
        bool Read(void* dst, const Json& j, ReadContext& ctx) const override {
            if (!j.is_array()) {
                ctx.Fault("expected a list (" + Name() + "), got " + detail::JsonKind(j));
                return false;
            }
            // Element by element through a local, so that std::vector<bool> reads too.
            std::vector<T> out;
            out.reserve(j.size());
            bool ok = true;
            for (size_t i = 0; i < j.size(); ++i) {
                ReadContext::Scope s(ctx, i);
                T value{};
                ok = TypeOf<T>()->Read(&value, j[i], ctx) && ok;
                out.push_back(std::move(value));
            }
            if (ok) *static_cast<std::vector<T>*>(dst) = std::move(out);
            return ok;
        }
        Json Write(const void* src) const override {
            Json arr = Json::array();
            for (const T& v : *static_cast<const std::vector<T>*>(src)) arr.push_back(TypeOf<T>()->Write(&v));
            return arr;
        }
        int Match(const Json& j) const override { return j.is_array() ? 1 : 0; }
    };
    static const TypeDesc* Get() {
        static Desc d;
        return &d;
    }
};

/// Enums registered with TW_REGISTER_ENUM: by name or by number.
template <class T>
struct TypeDescFor<T, std::enable_if_t<std::is_enum_v<T>>> {
    class Desc : public TypeDesc {
    public:
        std::string Name() const override { return detail::EnumOps::Name(typeid(T)); }
        bool Read(void* dst, const Json& j, ReadContext& ctx) const override {
            long long v = 0;
            if (!detail::EnumOps::Read(typeid(T), v, j, ctx)) return false;
            *static_cast<T*>(dst) = static_cast<T>(v);
            return true;
        }
        Json Write(const void* src) const override {
            return detail::EnumOps::Write(typeid(T), static_cast<long long>(*static_cast<const T*>(src)));
        }
        int Match(const Json& j) const override { return detail::EnumOps::Match(typeid(T), j); }
    };
    static const TypeDesc* Get() {
        static Desc d;
        return &d;
    }
};

/// Plain records registered with TW_REGISTER_RECORD: JSON objects of their fields.
template <class T>
struct TypeDescFor<T, std::enable_if_t<std::is_class_v<T> && std::is_default_constructible_v<T> &&
                                       !std::is_base_of_v<Object, T> && std::is_same_v<typename T::IsRecord, void>>> {
    class Desc : public TypeDesc {
    public:
        std::string Name() const override { return detail::RecordOps::Name(typeid(T)); }
        bool Read(void* dst, const Json& j, ReadContext& ctx) const override {
            return detail::RecordOps::Read(typeid(T), dst, j, ctx);
        }
        Json Write(const void* src) const override { return detail::RecordOps::Write(typeid(T), src); }
        int Match(const Json& j) const override { return j.is_object() ? 1 : 0; }
    };
    static const TypeDesc* Get() {
        static Desc d;
        return &d;
    }
};

/// Marks a struct as a record that content can describe field by field:
/// `struct Dialogue { TW_RECORD; std::string name; ... };`
#define TW_RECORD using IsRecord = void

namespace detail {
std::string DemangledShortName(const char* mangled);
template <class T>
std::string ShortTypeName() {
    return DemangledShortName(typeid(T).name());
}
}  // namespace detail

}  // namespace tw
