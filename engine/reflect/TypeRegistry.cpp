/*
 * Holds the process-wide tables of registered types and enumerations and uses them to turn JSON
 * into live values and back. Add and AddEnum fill the tables; lookups by name or by C++ type then
 * serve the rest of the code. The object and record readers find each key's field along the base
 * chain and hand the value to that field's read function, while the detail operations convert
 * single references, enumerations, records and assets. Problems go to the ReadContext as faults,
 * and the result only says whether reading worked. Types must be registered before content that
 * names them is read.
 */
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/base/Strings.h"
#include "engine/reflect/MemberPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace tw {

namespace {

// The vectors own the infos and the maps point into them. Each info is its own heap allocation, so
// a growing vector never moves one, and pointers handed out by the lookups stay valid. The
// std::less<> comparators let a string_view be looked up without building a string.
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::vector<std::unique_ptr<EnumInfo>> enums;
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::type_index, EnumInfo*> enumsByType;
    std::map<std::string, EnumInfo*, std::less<>> enumsByName;
};

// Built on first use, so a registration that runs during static initialisation finds the tables
// ready whatever order the source files are initialised in.
Registry& Reg() {
    static Registry r;
    return r;
}

// Gives an empty name for a component whose exact type is not registered.
std::string RegisteredName(const Component& c) {
    const TypeInfo* t = TypeRegistry::TypeOfObject(c);
    return t ? t->name : std::string();
}

}  // namespace

std::string OpInfo::Signature() const { return name + "(" + (param ? param->Name() : std::string()) + ")"; }

// The base is kept as a type index and looked up on each call, so a base may register after the
// types derived from it. A base that is not registered ends the chain, as if there were none.
const TypeInfo* TypeInfo::Base() const { return baseType ? TypeRegistry::Find(*baseType) : nullptr; }

// Searches from the derived type towards its bases, so a field declared again in a derived type
// hides the base's field of that name.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const FieldInfo& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

// The order matters to ChooseOverload, which keeps the earliest of equal scores: a type's own
// operation beats an equally fitting one from a base.
std::vector<const OpInfo*> TypeInfo::FindOps(std::string_view op) const {
    std::vector<const OpInfo*> out;
    for (const TypeInfo* t = this; t; t = t->Base())
        for (const OpInfo& o : t->ops)
            if (o.name == op) out.push_back(&o);
    return out;
}

// Collects the chain from derived to base, then walks it backwards. A name declared at two levels
// appears twice, the base's first, so in WriteObjectFields the derived value is the one that
// remains.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->Base()) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& f : (*it)->fields) out.push_back(&f);
    return out;
}

// Compares addresses, so `other` must be the registry's own info, not a copy. A type counts as
// being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == &other) return true;
    return false;
}

// Takes ownership. A second registration under the same name or type takes over the map entry,
// while the earlier info stays alive in `types`, so older pointers to it still hold and All lists
// both.
TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    Registry& r = Reg();
    // Lets component code ask for registered names without depending on the registry. Each call
    // installs the same function, so repeating it changes nothing.
    detail::SetComponentTypeNameLookup(&RegisteredName);
    // Taken before the move below, which leaves `info` empty.
    TypeInfo* raw = info.get();
    r.byName[raw->name] = raw;
    r.byType[raw->type] = raw;
    r.types.push_back(std::move(info));
    return *raw;
}

EnumInfo& TypeRegistry::AddEnum(std::unique_ptr<EnumInfo> info) {
    Registry& r = Reg();
    EnumInfo* raw = info.get();
    r.enumsByType[raw->type] = raw;
    r.enumsByName[raw->name] = raw;
    r.enums.push_back(std::move(info));
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& m = Reg().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& m = Reg().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

// Looks up the object's dynamic type exactly: a class that is not registered itself gives null,
// even when its base is registered.
const TypeInfo* TypeRegistry::TypeOfObject(const Object& object) {
    return Find(std::type_index(typeid(object)));
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) {
    auto& m = Reg().enumsByType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::string_view name) {
    auto& m = Reg().enumsByName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& t : Reg().types) out.push_back(t.get());
    return out;
}

// With a signature, the parameter's type name alone decides and `arg` is not looked at. Without
// one, the highest score wins; a score of 0 means no fit and is never chosen, and the strict
// comparison keeps the first of equals. Scores of 1, 3 and 3 pick the second operation.
const OpInfo* TypeRegistry::ChooseOverload(const std::vector<const OpInfo*>& ops, const Json* arg,
                                           std::string_view signature) {
    if (!signature.empty()) {
        for (const OpInfo* op : ops) {
            std::string p = op->param ? op->param->Name() : std::string();
            if (p == signature) return op;
        }
        return nullptr;
    }
    const OpInfo* best = nullptr;
    int bestScore = 0;
    for (const OpInfo* op : ops) {
        int score;
        if (!arg) {
            // Without an argument only operations that take none can win; with one, those are
            // ruled out.
            score = op->param ? 0 : 1;
        } else {
            score = op->param ? op->param->Match(*arg) : 0;
        }
        if (score > bestScore) {
            best = op;
            bestScore = score;
        }
    }
    return best;
}

// Casts to the type that declared the field, because its read and write functions expect a pointer
// to that type, whose address may differ from the object's.
void* FieldSelf(const FieldInfo& field, Object& object) { return field.owner->cast(&object); }

Component* FindComponentOfType(const SceneObject& object, const TypeInfo* type,
                               const std::function<bool(const Component&)>& accept) {
    // The transform comes from GetTransform, not from the component list. If `accept` refuses it,
    // the search ends here.
    if (type && type->type == std::type_index(typeid(Transform))) {
        Component* t = const_cast<Transform*>(&object.GetTransform());
        return !accept || accept(*t) ? t : nullptr;
    }
    for (const auto& c : object.Components()) {
        if (type) {
            const TypeInfo* ct = TypeRegistry::TypeOfObject(*c);
            // A component of an unregistered type cannot match a requested type; it is considered
            // only when `type` is null.
            if (!ct || !ct->IsA(*type)) continue;
        }
        if (!accept || accept(*c)) return c.get();
    }
    return nullptr;
}

Object* FindMemberOwner(SceneObject& object, const TypeInfo& type) {
    if (type.kind == TypeKind::SceneObject) return &object;
    return FindComponentOfType(object, &type);
}

// A bad field does not end the read: the rest are still read, so one pass reports every fault.
// Fields already read keep their new values when the result is false.
bool ReadObjectFields(const TypeInfo& type, Object& object, const Json& fields, ReadContext& ctx,
                      const std::vector<std::string_view>& skip) {
    if (!fields.is_object()) {
        ctx.Fault("expected an object of fields, got " + detail::JsonKind(fields));
        return false;
    }
    bool ok = true;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (std::find(skip.begin(), skip.end(), it.key()) != skip.end()) continue;
        // Lives until the end of this iteration, so faults raised inside the field's read function
        // fall within this key's scope.
        ReadContext::Scope s(ctx, it.key());
        const FieldInfo* f = type.FindField(it.key());
        if (!f) {
            ctx.Fault("unknown field \"" + it.key() + "\" of " + type.name);
            ok = false;
            continue;
        }
        // The read call stands left of && so that it runs even after an earlier failure; the other
        // way round, the first fault would stop later fields from being read.
        ok = f->read(FieldSelf(*f, object), it.value(), ctx) && ok;
    }
    return ok;
}

// Works like ReadObjectFields, but passes `self` on unchanged, since a record is plain memory with
// no Object to cast from.
bool ReadRecordFields(const TypeInfo& type, void* self, const Json& fields, ReadContext& ctx) {
    if (!fields.is_object()) {
        ctx.Fault("expected an object (" + type.name + "), got " + detail::JsonKind(fields));
        return false;
    }
    bool ok = true;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        ReadContext::Scope s(ctx, it.key());
        const FieldInfo* f = type.FindField(it.key());
        if (!f) {
            ctx.Fault("unknown field \"" + it.key() + "\" of " + type.name);
            ok = false;
            continue;
        }
        ok = f->read(self, it.value(), ctx) && ok;
    }
    return ok;
}

// Read-only fields are written too, so the result can hold keys that content is not allowed to
// set.
Json WriteObjectFields(const TypeInfo& type, Object& object) {
    Json out = Json::object();
    for (const FieldInfo* f : type.AllFields()) out[f->name] = f->write(FieldSelf(*f, object));
    return out;
}

namespace detail {

// Goes from text to object to component, with a separate fault for each stage that fails. The type
// part is optional: when given it narrows the search, and `isT` has the last word either way. JSON
// null is a fault here, so a caller that allows null must handle it first.
Component* ComponentRefOps::Resolve(const Json& j, ReadContext& ctx, std::type_index wanted,
                                    bool (*isT)(const Component*), const char*) {
    const TypeInfo* wantedInfo = TypeRegistry::Find(wanted);
    std::string wantedName = wantedInfo ? wantedInfo->name : DemangledShortName(wanted.name());
    if (!j.is_string()) {
        ctx.Fault("expected a component reference (\"/Path:" + wantedName + "\") or null, got " + JsonKind(j));
        return nullptr;
    }
    const std::string text = j.get<std::string>();
    const ComponentPath ref = ComponentPath::Parse(text);
    const std::string path(ref.object), typeName(ref.type);
    // A bare name is refused: "./Lamp" passes, "Lamp" does not.
    if (!(str::StartsWith(path, "/") || str::StartsWith(path, "./") || str::StartsWith(path, "../"))) {
        ctx.Fault("expected a component reference \"/Path:" + wantedName + "\", got \"" + text + "\"");
        return nullptr;
    }
    SceneObject* o = ctx.ResolveObject(path);
    if (!o) {
        ctx.Fault("unresolved path \"" + path + "\"");
        return nullptr;
    }
    const TypeInfo* named = nullptr;
    if (!typeName.empty()) {
        named = TypeRegistry::Find(typeName);
        if (!named) {
            ctx.Fault("unknown type \"" + typeName + "\"");
            return nullptr;
        }
    }
    if (Component* c = FindComponentOfType(*o, named, [isT](const Component& c) { return isT(&c); }))
        return c;
    // Only picks the message. Naming a Light where a Camera is wanted reports the mismatch of
    // types; otherwise the object simply lacks such a component.
    if (named && wantedInfo && !named->IsA(*wantedInfo)) {
        ctx.Fault("\"" + text + "\": a " + typeName + " is not a " + wantedName);
    } else {
        ctx.Fault("\"" + path + "\" has no " + (typeName.empty() ? wantedName : typeName) + " component");
    }
    return nullptr;
}

Json ComponentRefOps::Write(const Component* c) {
    if (!c) return nullptr;
    return c->GetSceneObject().Path() + ":" + c->TypeName();
}

// Takes a registered name or a registered number. For CameraClearFlags, "SolidColor" and 1 both
// give 1, while 2 is a fault. On failure `value` is left as it was.
bool EnumOps::Read(std::type_index type, long long& value, const Json& j, ReadContext& ctx) {
    const EnumInfo* e = TypeRegistry::FindEnum(type);
    if (!e) {
        ctx.Fault("enumeration " + DemangledShortName(type.name()) + " is not registered");
        return false;
    }
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        for (const auto& [n, v] : e->values)
            if (n == s) {
                value = v;
                return true;
            }
        ctx.Fault("\"" + s + "\" is not a value of " + e->name);
        return false;
    }
    if (j.is_number_integer() || j.is_number_unsigned()) {
        long long n = j.get<long long>();
        for (const auto& [name, v] : e->values)
            if (v == n) {
                value = v;
                return true;
            }
        ctx.Fault(std::to_string(n) + " is not a value of " + e->name);
        return false;
    }
    ctx.Fault("expected a value of " + e->name + " (a name or a number), got " + JsonKind(j));
    return false;
}

// When two names share a value, the one registered first is written. A value without a name is
// written as its number.
Json EnumOps::Write(std::type_index type, long long value) {
    if (const EnumInfo* e = TypeRegistry::FindEnum(type))
        for (const auto& [n, v] : e->values)
            if (v == value) return n;
    return value;
}

// Scores for choosing an overload: a known name is the strongest fit, and any integer a weak one,
// even if no value has that number, in which case Read reports the fault later.
int EnumOps::Match(std::type_index type, const Json& j) {
    const EnumInfo* e = TypeRegistry::FindEnum(type);
    if (!e) return 0;
    if (j.is_string()) {
        for (const auto& [n, v] : e->values)
            if (n == j.get_ref<const std::string&>()) return 3;
        return 0;
    }
    return j.is_number_integer() || j.is_number_unsigned() ? 1 : 0;
}

std::string EnumOps::Name(std::type_index type) {
    const EnumInfo* e = TypeRegistry::FindEnum(type);
    return e ? e->name : std::string("enum");
}

bool RecordOps::Read(std::type_index type, void* dst, const Json& j, ReadContext& ctx) {
    const TypeInfo* t = TypeRegistry::Find(type);
    if (!t) {
        ctx.Fault("record type is not registered");
        return false;
    }
    return ReadRecordFields(*t, dst, j, ctx);
}

// There is no context to report to, so an unregistered type gives an empty object.
Json RecordOps::Write(std::type_index type, const void* src) {
    const TypeInfo* t = TypeRegistry::Find(type);
    Json out = Json::object();
    if (!t) return out;
    for (const FieldInfo& f : t->fields) out[f.name] = f.write(src);
    return out;
}

std::string RecordOps::Name(std::type_index type) {
    const TypeInfo* t = TypeRegistry::Find(type);
    return t ? t->name : std::string("record");
}

// `ok` is needed because null has two meanings: JSON null is a valid empty reference and leaves it
// true, while each failure returns null with it false.
std::shared_ptr<Asset> AssetOps::Read(const Json& j, ReadContext& ctx, bool (*isT)(const Asset*), const char*,
                                      bool& ok) {
    ok = true;
    if (j.is_null()) return nullptr;
    if (!j.is_string() || !str::StartsWith(j.get_ref<const std::string&>(), "asset:")) {
        ctx.Fault("expected an asset (\"asset:PATH\") or null, got " +
                  (j.is_string() ? "\"" + j.get<std::string>() + "\"" : JsonKind(j)));
        ok = false;
        return nullptr;
    }
    // Drops the six characters of "asset:", so "asset:a/b.png" loads "a/b.png".
    std::string path = j.get<std::string>().substr(6);
    std::string error;
    std::shared_ptr<Asset> a = ctx.LoadAsset(path, error);
    if (!a) {
        ctx.Fault("asset \"" + path + "\" could not be loaded: " + error);
        ok = false;
        return nullptr;
    }
    if (!isT(a.get())) {
        const TypeInfo* t = TypeRegistry::TypeOfObject(*a);
        ctx.Fault("asset \"" + path + "\" is a " + (t ? t->name : std::string("different type")) +
                  ", which does not fit here");
        ok = false;
        return nullptr;
    }
    return a;
}

Json AssetOps::Write(const Asset* a) {
    if (!a) return nullptr;
    return "asset:" + a->assetPath();
}

}  // namespace detail
}  // namespace tw
