#pragma once
#include <optional>
#include <string_view>

namespace tw {

/// A member named the way content, event lists and scripts name one:
/// "Type.Member", or "Object/Path:Type.Member" when it sits on another
/// object. The member may carry an overload's parameter type,
/// "ActivityComplete(float)", which Signature() splits off. The views point
/// into the parsed text.
struct MemberPath {
    std::string_view object;  ///< the part before the last ':', empty when there is none
    std::string_view type;    ///< the registered type name, "Activity"
    std::string_view member;  ///< the field or operation, "Cash", "ActivityComplete(float)"

    /// Splits `text`; nothing when it has no "Type.Member" part (no dot, or an
    /// empty type or member).
    [[nodiscard]] static std::optional<MemberPath> Parse(std::string_view text);

    /// The member without a trailing "(parameter)".
    [[nodiscard]] std::string_view Name() const;
    /// The parameter type in a trailing "(...)" ("float", or "" for "()");
    /// nothing when the member names no signature.
    [[nodiscard]] std::optional<std::string_view> Signature() const;
};

/// A reference to an object's component as content writes it, "/Path:Type"
/// (or a bare "/Path", which takes the first component of the wanted type).
struct ComponentPath {
    std::string_view object;  ///< "/Path"
    std::string_view type;    ///< "Type", empty when none was named

    /// Splits at the last ':'.
    [[nodiscard]] static ComponentPath Parse(std::string_view text);
};

}  // namespace tw
