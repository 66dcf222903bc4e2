// What every answer of the calculation request must look like, whatever the input: shared
// by the fuzz target and the sweep tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Request.h"

namespace RequestCheck {

// Far below a second even under the sanitizers; a request near it is a fault to mend.
inline constexpr double kRequestBoundSeconds = 0.25;

// Splits text at newlines into the seven entry texts; missing lines are empty boxes.
Query::EntryTexts SplitEntries(std::string_view text);

// Whether text is a finite number in the general format: optional minus, digits, optional
// point and digits without a trailing zero, or the exponent form "d.ddE+NN"; never "-0".
bool GeneralNumber(const std::string& text);

// Nothing when the answer is well formed: either ok with eighteen general-format numbers
// and finite values, or a fault with a non-empty message and no texts. Otherwise a
// description of what is wrong.
std::optional<std::string> WellFormed(const Query::RequestResult& result);

bool SameAnswer(const Query::RequestResult& a, const Query::RequestResult& b);

}  // namespace RequestCheck
