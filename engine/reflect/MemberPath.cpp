/*
 * Splits reference text at its last separators into views, without copying, so the text must
 * outlive the results. MemberPath::Parse refuses text without a type or member; Name and Signature
 * then divide the member it stored. ComponentPath::Parse accepts any text.
 */
#include "engine/reflect/MemberPath.h"

namespace tw {

std::optional<MemberPath> MemberPath::Parse(std::string_view text) {
    MemberPath out;
    std::string_view rest = text;
    // A signature may hold no ':' or '.', so the object part ends at the last ':' before it.
    const size_t paren = rest.find('(');
    const size_t colon = rest.substr(0, paren).rfind(':');
    if (colon != std::string_view::npos) {
        out.object = rest.substr(0, colon);
        rest = rest.substr(colon + 1);
    }
    // The last dot wins: "A.B.C" gives type "A.B" and member "C".
    const size_t dot = rest.substr(0, rest.find('(')).rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return std::nullopt;
    out.type = rest.substr(0, dot);
    out.member = rest.substr(dot + 1);
    // Refuses "T.(float)", a signature with no name.
    if (out.member.front() == '(') return std::nullopt;
    return out;
}

std::string_view MemberPath::Name() const {
    const size_t paren = member.find('(');
    return paren == std::string_view::npos || member.back() != ')' ? member : member.substr(0, paren);
}

std::optional<std::string_view> MemberPath::Signature() const {
    const size_t paren = member.find('(');
    if (paren == std::string_view::npos || member.back() != ')') return std::nullopt;
    // For "ActivityComplete(float)", paren is 16 and size 23, leaving 5 characters: "float".
    return member.substr(paren + 1, member.size() - paren - 2);
}

ComponentPath ComponentPath::Parse(std::string_view text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return {text, {}};
    return {text.substr(0, colon), text.substr(colon + 1)};
}

}  // namespace tw
