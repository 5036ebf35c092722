#include "engine/base/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace tw {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    const char* mangled = type.name();
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    const size_t colon = out.rfind("::");
    return colon == std::string::npos ? out : out.substr(colon + 2);
}

}  // namespace tw
