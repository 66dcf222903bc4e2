// Text from the input shown on a terminal (diagnostics, messages).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Cli {

// `text` with every control character (C0, DEL, C1) and every byte that is not part of
// well-formed UTF-8 written as an escape (\n, \t, \x1b, \xc2\x9b), so that nothing from the
// input can move the cursor, ring the bell or change the terminal's settings.
std::string EscapeControls(std::string_view text);

// A quoted excerpt for a diagnostic: 'text' escaped as above, cut at a character boundary
// after at most `limit` bytes of the input, with "…" where it was cut.
std::string Excerpt(std::string_view text, std::size_t limit = 40);

}  // namespace Cli
