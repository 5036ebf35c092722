#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/reflect/TypeDesc.h"

namespace tw {

class Component;
class Object;
class Asset;
struct TypeInfo;

/// A field or property that content and scripts can read and write (or, when
/// read-only, read: state the component keeps, such as whether a camera is
/// pulled in front of a wall).
struct FieldInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    const TypeInfo* owner = nullptr;  ///< the type that declared it
    bool readOnly = false;            ///< reading content into it is a fault
    std::function<bool(void* self, const Json& j, ReadContext& ctx)> read;
    std::function<Json(const void* self)> write;
};

/// An operation callable from event lists and scripts, with none or one argument.
struct OpInfo {
    std::string name;
    const TypeDesc* param = nullptr;  ///< null: no argument
    const TypeInfo* owner = nullptr;
    /// Reads the argument into a value of the parameter type; null on a fault.
    std::function<std::shared_ptr<void>(const Json& j, ReadContext& ctx)> parseArg;
    /// Calls the operation on `self` (a pointer to `owner`'s type) with a parsed argument (or null).
    std::function<void(void* self, const void* arg)> invoke;
    /// "ActivityComplete(float)", "ActivityComplete()".
    [[nodiscard]] std::string Signature() const;
};

enum class TypeKind { Component, Record, Asset, SceneObject };

/// What the registry knows of one component, record or asset type.
struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Component;
    std::type_index type = typeid(void);
    std::optional<std::type_index> baseType;
    std::function<std::unique_ptr<Component>()> createComponent;  ///< null when abstract
    std::function<std::shared_ptr<Asset>()> createAsset;
    std::function<void*(Object*)> cast;        ///< the object as this type, or null
    std::function<void*()> createRecord;       ///< records: a new default value
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    /// Members an object of the type has by name at run time besides its fields
    /// (an animator's parameters, which its controller defines). Scripts read
    /// and set them like fields; content does not. The value, or nothing when
    /// the object has no such member. Null for most types.
    std::function<std::optional<Json>(const void* self, std::string_view name)> readRuntimeMember;
    /// Sets one; false with `error` when the object has no such member or the value does not fit.
    std::function<bool(void* self, std::string_view name, const Json& value, std::string& error)>
        writeRuntimeMember;

    /// The registered base type, or null.
    [[nodiscard]] const TypeInfo* Base() const;
    /// A field of this type or one of its bases.
    [[nodiscard]] const FieldInfo* FindField(std::string_view field) const;
    /// Every overload named `op`, this type's first, then its bases'.
    [[nodiscard]] std::vector<const OpInfo*> FindOps(std::string_view op) const;
    /// All fields, bases first.
    [[nodiscard]] std::vector<const FieldInfo*> AllFields() const;
    [[nodiscard]] bool IsA(const TypeInfo& other) const;
};

/// Values of a registered enumeration.
struct EnumInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<std::pair<std::string, long long>> values;
};

}  // namespace tw
