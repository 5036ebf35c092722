/*
 * Decides which bytes of a text are tags and which are shown characters. Walk is the loop behind
 * both VisibleLength and PrefixLength: at a '<' it asks ReadTag, applies and skips a real tag, and
 * otherwise lets NextCodePoint take the '<' as an ordinary character. The Open counts feed back
 * into ReadTag, since a closing tag is one only while its kind is open, so tags must be read and
 * applied in text order from the start.
 */
#include "engine/ui/RichText.h"

#include <cstdlib>
#include <string>

namespace tw {

namespace {

// Compared with a length in bytes, without the brackets.
constexpr size_t kMaxTag = 48;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    const char* name;
    Color color;
};
constexpr NamedColor kNamedColors[] = {
    {"red", {1, 0, 0, 1}},          {"green", {0, 0.5f, 0, 1}},    {"blue", {0, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},       {"yellow", {1, 0.92f, 0.016f, 1}},
    {"cyan", {0, 1, 1, 1}},         {"aqua", {0, 1, 1, 1}},        {"magenta", {1, 0, 1, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.647f, 0, 1}},
    {"purple", {0.5f, 0, 0.5f, 1}}, {"brown", {0.647f, 0.165f, 0.165f, 1}}, {"lime", {0, 1, 0, 1}},
    {"navy", {0, 0, 0.5f, 1}},      {"teal", {0, 0.5f, 0.5f, 1}},  {"olive", {0.5f, 0.5f, 0, 1}},
    {"maroon", {0.5f, 0, 0, 1}},    {"silver", {0.75f, 0.75f, 0.75f, 1}},
};

std::string_view StripQuotes(std::string_view v) {
    // The size check keeps a lone quote from serving as both its own opening and closing quote.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

// Counts are enough because kinds may overlap: in <b><i></b></i> both closing tags count. They
// stay at zero or above as long as the tag came from ReadTag with this same Open, which accepts a
// closing tag only above zero.
void RichText::Open::Apply(const Tag& tag) {
    switch (tag.kind) {
        case TagKind::Bold: ++bold; break;
        case TagKind::EndBold: --bold; break;
        case TagKind::Italic: ++italic; break;
        case TagKind::EndItalic: --italic; break;
        case TagKind::Color: ++color; break;
        case TagKind::EndColor: --color; break;
        case TagKind::Size: ++size; break;
        case TagKind::EndSize: --size; break;
        case TagKind::None: break;
    }
}

// Writes `out` only on success.
bool RichText::ParseColor(std::string_view v, Color& out) {
    v = StripQuotes(v);
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        float ch[4] = {0, 0, 0, 1};
        // Seven characters fill three channels and leave alpha at 1; nine fill all four. In
        // "#ff8000", 80 is 8 * 16 + 0 = 128, so green is 128 / 255, about 0.5.
        for (size_t k = 0; k * 2 + 1 < v.size(); ++k) {
            const int hi = HexDigit(v[1 + k * 2]), lo = HexDigit(v[2 + k * 2]);
            if (hi < 0 || lo < 0) return false;
            ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    // The comparison is exact, so "Red" is not a colour.
    for (const NamedColor& n : kNamedColors)
        if (v == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

RichText::Tag RichText::ReadTag(std::string_view text, size_t i, const Open& open) {
    Tag t;
    if (i >= text.size() || text[i] != '<') return t;
    const size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos || close - i - 1 > kMaxTag) return t;
    const std::string_view tag = text.substr(i + 1, close - i - 1);
    TagKind kind = TagKind::None;
    if (tag == "b") {
        kind = TagKind::Bold;
    } else if (tag == "/b" && open.bold > 0) {
        kind = TagKind::EndBold;
    } else if (tag == "i") {
        kind = TagKind::Italic;
    } else if (tag == "/i" && open.italic > 0) {
        kind = TagKind::EndItalic;
    } else if (tag.substr(0, 6) == "color=") {
        if (ParseColor(tag.substr(6), t.color)) kind = TagKind::Color;
    } else if (tag == "/color" && open.color > 0) {
        kind = TagKind::EndColor;
    } else if (tag.substr(0, 5) == "size=") {
        // strtod needs a terminated string, which a string_view does not promise, hence the copy.
        const std::string value(StripQuotes(tag.substr(5)));
        char* end = nullptr;
        const double n = std::strtod(value.c_str(), &end);
        // The number must reach the terminator, so "12px" is refused; NaN fails n > 0 and infinity
        // fails n <= 1000.
        if (!value.empty() && end && *end == '\0' && n > 0 && n <= 1000) {
            kind = TagKind::Size;
            t.size = n;
        }
    } else if (tag == "/size" && open.size > 0) {
        kind = TagKind::EndSize;
    }
    // A fresh Tag drops whatever was filled in before the run was rejected.
    if (kind == TagKind::None) return Tag{};
    t.kind = kind;
    t.length = close - i + 1;
    return t;
}

// The caller must ensure i < s.size(), as the first byte is read unchecked.
uint32_t RichText::NextCodePoint(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = 0;
    uint32_t cp = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        // A byte that does not continue the sequence is left for the next call, so E2 41 reads as
        // U+FFFD and then A.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        // Each step adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    // The four-byte form can hold values above the last Unicode code point.
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

namespace {

// Walks the text, counting shown characters, and stops once `limit` of them
// have been passed together with the tags that follow the last one. Returns
// the byte position reached; `counted` receives how many were shown.
size_t Walk(std::string_view text, size_t limit, bool richText, size_t& counted) {
    RichText::Open open;
    size_t i = 0;
    counted = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            const RichText::Tag tag = RichText::ReadTag(text, i, open);
            if (tag.kind != RichText::TagKind::None) {
                open.Apply(tag);
                i += tag.length;
                continue;
            }
        }
        // Tested after the tag branch, so tags behind the last counted character are still taken:
        // "<b>ab</b>c" with limit 2 stops at byte 9, just before the c.
        if (counted >= limit) break;
        const uint32_t cp = RichText::NextCodePoint(text, i);
        if (cp != '\r') ++counted;
    }
    return i;
}

}  // namespace

size_t RichText::VisibleLength(std::string_view text, bool richText) {
    size_t counted = 0;
    // The largest size_t acts as no limit, so the walk runs to the end of the text.
    Walk(text, static_cast<size_t>(-1), richText, counted);
    return counted;
}

size_t RichText::PrefixLength(std::string_view text, size_t visible, bool richText) {
    size_t counted = 0;
    return Walk(text, visible, richText, counted);
}

}  // namespace tw
