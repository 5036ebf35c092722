#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/reflect/TypeInfo.h"

namespace tw {

/// The type registry: every component, record, asset and enum type that
/// content can name. Types register once, from a block beside their class.
class TypeRegistry {
public:
    static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    static EnumInfo& AddEnum(std::unique_ptr<EnumInfo> info);

    [[nodiscard]] static const TypeInfo* Find(std::string_view name);
    [[nodiscard]] static const TypeInfo* Find(std::type_index type);
    /// The most derived registered type of a live object.
    [[nodiscard]] static const TypeInfo* TypeOfObject(const Object& object);
    [[nodiscard]] static const EnumInfo* FindEnum(std::type_index type);
    [[nodiscard]] static const EnumInfo* FindEnum(std::string_view name);
    [[nodiscard]] static std::vector<const TypeInfo*> All();

    /// Chooses among overloads the one that fits `arg` (null: no argument).
    /// `signature`, when not empty, names the parameter type exactly ("float").
    [[nodiscard]] static const OpInfo* ChooseOverload(const std::vector<const OpInfo*>& ops, const Json* arg,
                                                      std::string_view signature);
};

/// Reads `fields` (a JSON object of field names) into a component or asset of
/// type `type`, skipping the keys in `skip`. Unknown fields are faults.
bool ReadObjectFields(const TypeInfo& type, Object& object, const Json& fields, ReadContext& ctx,
                      const std::vector<std::string_view>& skip = {});
/// The same for a record value at `self`.
bool ReadRecordFields(const TypeInfo& type, void* self, const Json& fields, ReadContext& ctx);
/// `object` as the type that declared `field`, for passing to its read and write.
void* FieldSelf(const FieldInfo& field, Object& object);

/// The component of `object` that a reference, an event-list entry or a
/// script means by registered type `type`: its transform when `type` is
/// Transform, else its first component, in component order, of that type or
/// one derived from it. With `type` null, its first component. Of those, only
/// ones `accept` takes count (empty: all). Null when there is none.
[[nodiscard]] Component* FindComponentOfType(const SceneObject& object, const TypeInfo* type,
                                             const std::function<bool(const Component&)>& accept = {});
/// What a member of registered type `type` belongs to on `object`: the object
/// itself for SceneObject's members, else FindComponentOfType. Null when none.
[[nodiscard]] Object* FindMemberOwner(SceneObject& object, const TypeInfo& type);
/// Every field of a component or asset as a JSON object.
Json WriteObjectFields(const TypeInfo& type, Object& object);

}  // namespace tw
