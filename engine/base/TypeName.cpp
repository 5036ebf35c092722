/*
 * Makes a type's runtime name readable by demangling it and cutting the leading namespaces, or
 * cuts the raw name when demangling fails.
 */
#include "engine/base/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace tw {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    const char* mangled = type.name();
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : mangled;
    // The buffer comes from malloc and is already copied into `out`; freeing null does nothing.
    std::free(demangled);
    // Namespaces go; template arguments keep theirs ("StagedSystem<tw::FrameStage)6>").
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '<') ++depth;
        if (out[i] == '>') --depth;
        if (depth == 0 && out[i] == ':' && out[i + 1] == ':') cut = i + 2;
    }
    return out.substr(cut);
}

}  // namespace tw
