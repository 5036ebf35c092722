#pragma once
#include <string>
#include <typeinfo>

namespace tw {

/// The C++ name of a type without its namespaces ("PhysicsWorld"), for
/// messages; demangled where the compiler allows it.
[[nodiscard]] std::string ShortTypeName(const std::type_info& type);

}  // namespace tw
