#pragma once
// Registration of types with the registry, written beside each class:
//
//   TW_REGISTER_COMPONENT(Activity, tw::Component) {
//       t.Field("Cash", &Activity::Cash);
//       t.Op("ActivityComplete", &Activity::ActivityComplete);    // no argument
//       t.Op1("ActivityComplete", &Activity::ActivityComplete);   // one argument (the overload taking one)
//   }
#include <memory>
#include <type_traits>

#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace tw {

namespace detail {

/// How an operation's parameter type is stored between parsing and calling:
/// pointers to objects are kept as Ref so that a target destroyed since
/// loading reads as null.
template <class A>
struct ArgTraits {
    using Stored = std::decay_t<A>;
    static const Stored& Pass(const Stored& s) { return s; }
};
template <class T>
struct ArgTraits<T*> {
    using Stored = Ref<T>;
    static T* Pass(const Stored& s) { return s.Get(); }
};
template <class T>
struct ArgTraits<T&> {
    using Stored = std::decay_t<T>;
    static const Stored& Pass(const Stored& s) { return s; }
};

template <class A>
OpInfo MakeOp1(std::string name, std::function<void(void*, const typename ArgTraits<A>::Stored&)> call) {
    using Stored = typename ArgTraits<A>::Stored;
    OpInfo op;
    op.name = std::move(name);
    op.param = TypeOf<Stored>();
    op.parseArg = [](const Json& j, ReadContext& ctx) -> std::shared_ptr<void> {
        // (Not make_shared: GCC 12 misreads its control block for small types at -O2.)
        std::shared_ptr<Stored> v(new Stored());
        if (!TypeOf<Stored>()->Read(v.get(), j, ctx)) return nullptr;
        return v;
    };
    op.invoke = [call](void* self, const void* arg) { call(self, *static_cast<const Stored*>(arg)); };
    return op;
}

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// A data member read and written directly (of T or of one of its bases).
    template <class F, class B, class = std::enable_if_t<std::is_base_of_v<B, T> || std::is_same_v<B, T>>>
    TypeBuilder& Field(const char* name, F B::*member) {
        FieldInfo f;
        f.name = name;
        f.type = TypeOf<F>();
        f.owner = &info_;
        f.read = [member](void* self, const Json& j, ReadContext& ctx) {
            return TypeOf<F>()->Read(&(static_cast<T*>(self)->*member), j, ctx);
        };
        f.write = [member](const void* self) { return TypeOf<F>()->Write(&(static_cast<const T*>(self)->*member)); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A data member with a rule its value must keep: `check` says what is
    /// wrong with a value ("" when nothing is). A value that breaks it is a
    /// fault `--check` reports; the engine repairs it at run time, so a game
    /// loading the content only warns.
    template <class F, class B, class = std::enable_if_t<std::is_base_of_v<B, T> || std::is_same_v<B, T>>>
    TypeBuilder& Field(const char* name, F B::*member,
                       std::type_identity_t<std::string (*)(const F&)> check) {
        Field(name, member);
        FieldInfo& f = info_.fields.back();
        f.read = [member, check](void* self, const Json& j, ReadContext& ctx) {
            F& value = static_cast<T*>(self)->*member;
            if (!TypeOf<F>()->Read(&value, j, ctx)) return false;
            std::string problem = check(value);
            if (!problem.empty()) ctx.Repaired(std::move(problem));
            return true;
        };
        return *this;
    }

    /// A value read through a getter and written through a setter.
    template <class V, class G, class S>
    TypeBuilder& Property(const char* name, G getter, S setter) {
        FieldInfo f;
        f.name = name;
        f.type = TypeOf<V>();
        f.owner = &info_;
        f.read = [setter](void* self, const Json& j, ReadContext& ctx) {
            V v{};
            if (!TypeOf<V>()->Read(&v, j, ctx)) return false;
            (static_cast<T*>(self)->*setter)(v);
            return true;
        };
        f.write = [getter](const void* self) {
            V v = (static_cast<const T*>(self)->*getter)();
            return TypeOf<V>()->Write(&v);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A value scripts and tests may read but content may not set: state the
    /// component keeps (read through `getter`).
    template <class V, class G>
    TypeBuilder& ReadOnly(const char* name, G getter) {
        FieldInfo f;
        f.name = name;
        f.type = TypeOf<V>();
        f.owner = &info_;
        f.readOnly = true;
        f.read = [name = std::string(name)](void*, const Json&, ReadContext& ctx) {
            ctx.Fault("\"" + name + "\" is read-only: the component keeps it itself");
            return false;
        };
        f.write = [getter](const void* self) {
            V v = (static_cast<const T*>(self)->*getter)();
            return TypeOf<V>()->Write(&v);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// Members the type's objects have by name at run time (see TypeInfo::readRuntimeMember).
    TypeBuilder& RuntimeMembers(std::optional<Json> (*read)(const T& self, std::string_view name),
                                bool (*write)(T& self, std::string_view name, const Json& value,
                                              std::string& error)) {
        info_.readRuntimeMember = [read](const void* self, std::string_view name) {
            return read(*static_cast<const T*>(self), name);
        };
        info_.writeRuntimeMember = [write](void* self, std::string_view name, const Json& value,
                                           std::string& error) {
            return write(*static_cast<T*>(self), name, value, error);
        };
        return *this;
    }

    /// An operation without an argument (of T or of one of its bases).
    template <class R, class B, class = std::enable_if_t<std::is_base_of_v<B, T> || std::is_same_v<B, T>>>
    TypeBuilder& Op(const char* name, R (B::*fn)()) {
        OpInfo op;
        op.name = name;
        op.owner = &info_;
        op.invoke = [fn](void* self, const void*) { (static_cast<T*>(self)->*fn)(); };
        info_.ops.push_back(std::move(op));
        return *this;
    }

    /// An operation with one argument of type A (of T or of one of its bases).
    template <class R, class A, class B, class = std::enable_if_t<std::is_base_of_v<B, T> || std::is_same_v<B, T>>>
    TypeBuilder& Op1(const char* name, R (B::*fn)(A)) {
        using Stored = typename detail::ArgTraits<A>::Stored;
        OpInfo op = detail::MakeOp1<A>(name, [fn](void* self, const Stored& arg) {
            (static_cast<T*>(self)->*fn)(detail::ArgTraits<A>::Pass(arg));
        });
        op.owner = &info_;
        info_.ops.push_back(std::move(op));
        return *this;
    }

    /// An operation given as a free function of the object and one argument
    /// (for operations whose C++ form takes several parameters, or extra checks).
    template <class A>
    TypeBuilder& OpFn(const char* name, void (*fn)(T&, A)) {
        using Stored = typename detail::ArgTraits<A>::Stored;
        OpInfo op = detail::MakeOp1<A>(name, [fn](void* self, const Stored& arg) {
            fn(*static_cast<T*>(self), detail::ArgTraits<A>::Pass(arg));
        });
        op.owner = &info_;
        info_.ops.push_back(std::move(op));
        return *this;
    }
    TypeBuilder& OpFn(const char* name, void (*fn)(T&)) {
        OpInfo op;
        op.name = name;
        op.owner = &info_;
        op.invoke = [fn](void* self, const void*) { fn(*static_cast<T*>(self)); };
        info_.ops.push_back(std::move(op));
        return *this;
    }

    TypeInfo& Info() { return info_; }

private:
    TypeInfo& info_;
};

template <class E>
class EnumBuilder {
public:
    explicit EnumBuilder(EnumInfo& info) : info_(info) {}
    EnumBuilder& Value(const char* name, E value) {
        info_.values.emplace_back(name, static_cast<long long>(value));
        return *this;
    }

private:
    EnumInfo& info_;
};

namespace detail {

template <class T, class Base>
struct ComponentRegistrar {
    ComponentRegistrar(const char* name, void (*fill)(TypeBuilder<T>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->kind = TypeKind::Component;
        info->type = typeid(T);
        if constexpr (!std::is_same_v<T, Base>) info->baseType = std::type_index(typeid(Base));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->createComponent = [] {
                std::unique_ptr<Component> c(new T());
                c->SetFrameHooks(Component::FrameHooksOf<T>());
                return c;
            };
        info->cast = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
        TypeInfo& added = TypeRegistry::Add(std::move(info));
        TypeBuilder<T> b(added);
        fill(b);
    }
};

template <class T, class Base>
struct AssetRegistrar {
    AssetRegistrar(const char* name, void (*fill)(TypeBuilder<T>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->kind = TypeKind::Asset;
        info->type = typeid(T);
        if constexpr (!std::is_same_v<T, Base>) info->baseType = std::type_index(typeid(Base));
        if constexpr (!std::is_abstract_v<T>) info->createAsset = [] { return std::shared_ptr<Asset>(new T()); };
        info->cast = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
        TypeInfo& added = TypeRegistry::Add(std::move(info));
        TypeBuilder<T> b(added);
        fill(b);
    }
};

template <class T>
struct RecordRegistrar {
    RecordRegistrar(const char* name, void (*fill)(TypeBuilder<T>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->kind = TypeKind::Record;
        info->type = typeid(T);
        info->cast = [](Object*) -> void* { return nullptr; };
        TypeInfo& added = TypeRegistry::Add(std::move(info));
        TypeBuilder<T> b(added);
        fill(b);
    }
};

template <class E>
struct EnumRegistrar {
    EnumRegistrar(const char* name, void (*fill)(EnumBuilder<E>&)) {
        auto info = std::make_unique<EnumInfo>();
        info->name = name;
        info->type = typeid(E);
        EnumInfo& added = TypeRegistry::AddEnum(std::move(info));
        EnumBuilder<E> b(added);
        fill(b);
    }
};

}  // namespace detail
}  // namespace tw

#define TW_REFLECT_CAT2(a, b) a##b
#define TW_REFLECT_CAT(a, b) TW_REFLECT_CAT2(a, b)

/// Registers a component type; the block that follows fills in its fields and operations through `t`.
#define TW_REGISTER_COMPONENT(Type, Base)                                                              \
    static void TW_REFLECT_CAT(TwRegister_, Type)(::tw::TypeBuilder<Type> & t);                         \
    static const ::tw::detail::ComponentRegistrar<Type, Base> TW_REFLECT_CAT(twRegistrar_, Type)(       \
        #Type, &TW_REFLECT_CAT(TwRegister_, Type));                                                     \
    static void TW_REFLECT_CAT(TwRegister_, Type)([[maybe_unused]] ::tw::TypeBuilder<Type> & t)

/// Registers an asset type (content file "asset:PATH" with "type": NAME).
#define TW_REGISTER_ASSET(Type, Base)                                                                  \
    static void TW_REFLECT_CAT(TwRegister_, Type)(::tw::TypeBuilder<Type> & t);                         \
    static const ::tw::detail::AssetRegistrar<Type, Base> TW_REFLECT_CAT(twRegistrar_, Type)(           \
        #Type, &TW_REFLECT_CAT(TwRegister_, Type));                                                     \
    static void TW_REFLECT_CAT(TwRegister_, Type)([[maybe_unused]] ::tw::TypeBuilder<Type> & t)

/// Registers a plain record (a struct marked TW_RECORD) used as a field value.
#define TW_REGISTER_RECORD(Type)                                                                       \
    static void TW_REFLECT_CAT(TwRegister_, Type)(::tw::TypeBuilder<Type> & t);                         \
    static const ::tw::detail::RecordRegistrar<Type> TW_REFLECT_CAT(twRegistrar_, Type)(                \
        #Type, &TW_REFLECT_CAT(TwRegister_, Type));                                                     \
    static void TW_REFLECT_CAT(TwRegister_, Type)([[maybe_unused]] ::tw::TypeBuilder<Type> & t)

/// Registers an enumeration; the block names its values through `e`.
#define TW_REGISTER_ENUM(Type)                                                                         \
    static void TW_REFLECT_CAT(TwRegisterEnum_, Type)(::tw::EnumBuilder<Type> & e);                     \
    static const ::tw::detail::EnumRegistrar<Type> TW_REFLECT_CAT(twEnumRegistrar_, Type)(              \
        #Type, &TW_REFLECT_CAT(TwRegisterEnum_, Type));                                                 \
    static void TW_REFLECT_CAT(TwRegisterEnum_, Type)([[maybe_unused]] ::tw::EnumBuilder<Type> & e)
