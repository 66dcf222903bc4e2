/*
 * Writes text taken from the input so that it can go to a terminal, with controls and malformed
 * UTF-8 turned into escapes. SequenceLength checks one UTF-8 sequence. It rejects overlong forms,
 * surrogates and code points above U+10FFFF. AppendCharacter uses that length to copy one
 * character or escape it. EscapeControls copies runs of printable characters in bulk and hands
 * every other character to AppendCharacter. Excerpt passes each character through AppendCharacter
 * up to its byte limit.
 */
#include "Text.h"

namespace Cli {

namespace {

// Bytes of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t SequenceLength(std::string_view text) {
    // `text` must not be empty: both callers pass a substring starting at an index below the size.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned cp = 0;
    if (lead < 0x80) return 1;
    // Lead bytes 0xC0 and 0xC1 are refused because they could only start overlong two-byte forms;
    // `minimum` catches the overlong three- and four-byte forms, e.g. E0 80 80 decodes to 0, below
    // 0x800, so it yields 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, cp = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text counts as ill-formed.
    if (text.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
}

// Appends the character at the start of `text` and returns the bytes it took.
std::size_t AppendCharacter(std::string& out, std::string_view text) {
    const std::size_t length = SequenceLength(text);
    if (length == 0) {
        // An ill-formed byte is escaped alone and scanning resumes at the next byte, so a lone
        // 0xFF becomes \xff and the bytes after it are still judged on their own.
        AppendEscaped(out, text.substr(0, 1));
        return 1;
    }
    const char c = text[0];
    // The C1 controls U+0080..U+009F are the only two-byte sequences starting C2 with a second
    // byte below A0.
    const bool c1 = length == 2 && static_cast<unsigned char>(c) == 0xC2 &&
                    static_cast<unsigned char>(text[1]) < 0xA0;
    if (c == '\n') {
        out += "\\n";
    } else if (c == '\t') {
        out += "\\t";
    } else if (c == '\r') {
        out += "\\r";
    } else if ((length == 1 && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)) || c1) {
        AppendEscaped(out, text.substr(0, length));
    } else {
        out.append(text.substr(0, length));
    }
    return length;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
    // Runs of printable characters are copied whole: batches pass every message through here.
    std::string out;
    out.reserve(text.size());
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            ++i;
            continue;
        }
        if (byte >= 0x80) {
            const std::size_t length = SequenceLength(text.substr(i));
            // Well-formed characters of three or four bytes, and two-byte ones other than C1
            // controls, stay in the current run; a length of 0 falls through to the escaping
            // below.
            if (length > 2 || (length == 2 && (byte != 0xC2 || static_cast<unsigned char>(text[i + 1]) >= 0xA0))) {
                i += length;
                continue;
            }
        }
        // The pending printable run is flushed before the character at `i` is escaped, which keeps
        // the output in input order.
        out.append(text.substr(run, i - run));
        i += AppendCharacter(out, text.substr(i));
        run = i;
    }
    out.append(text.substr(run));
    return out;
}

std::string Excerpt(std::string_view text, std::size_t limit) {
    std::string out = "'";
    std::size_t i = 0;
    while (i < text.size() && i < limit) i += AppendCharacter(out, text.substr(i));
    if (i < text.size()) out += "…";
    return out + "'";
}

}  // namespace Cli
