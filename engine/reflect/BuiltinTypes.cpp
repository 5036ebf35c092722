// Registration of the scene model's own types, so that content and scripts can
// name them: "SceneObject.SetActive", "Component.enabled", "Transform.position",
// "Transform.SetParent".
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Transform.h"

namespace tw {
namespace {

struct SceneObjectRegistrar {
    SceneObjectRegistrar() {
        auto info = std::make_unique<TypeInfo>();
        info->name = "SceneObject";
        info->kind = TypeKind::SceneObject;
        info->type = typeid(SceneObject);
        info->cast = [](Object* o) -> void* { return dynamic_cast<SceneObject*>(o); };
        TypeInfo& added = TypeRegistry::Add(std::move(info));
        TypeBuilder<SceneObject> t(added);
        t.Op1("SetActive", &SceneObject::SetActive);
        t.Property<bool>("activeSelf", &SceneObject::activeSelf, &SceneObject::SetActive);
        t.Property<std::string>("tag", &SceneObject::GetTag, &SceneObject::SetTag);
    }
};
const SceneObjectRegistrar sceneObjectRegistrar;

}  // namespace

TW_REGISTER_COMPONENT(Component, Component) {
    t.Property<bool>("enabled", &Component::enabled, &Component::SetEnabled);
    t.Op1("SetEnabled", &Component::SetEnabled);
}

TW_REGISTER_COMPONENT(Transform, Component) {
    t.Property<Vector3>("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
    t.Property<Vector3>("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
    t.Property<Vector3>("localScale", &Transform::localScale, &Transform::SetLocalScale);
    t.Property<Vector3>("position", &Transform::position, &Transform::SetPosition);
    t.Property<Vector3>("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles);
    // Under another transform (none: to the top of its scene), keeping its place in the world.
    t.OpFn("SetParent", +[](Transform& self, Transform* parent) { self.SetParent(parent, true); });
}

}  // namespace tw
