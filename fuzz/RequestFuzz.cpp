// libFuzzer target over the calculation request. The input is split at newlines into the
// seven entry texts (pressure, temperature, enthalpy, entropy, dryness, ambient pressure,
// ambient temperature); every request must return, quickly, either eighteen finite numbers
// in the general format or one non-empty message, and the same answer twice.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RequestCheck.h"
#include "Request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Query::EntryTexts entries =
        RequestCheck::SplitEntries(std::string_view(reinterpret_cast<const char*>(data), size));

    const auto start = std::chrono::steady_clock::now();
    const Query::RequestResult first = Query::Calculate(entries);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (auto problem = RequestCheck::WellFormed(first)) {
        std::fprintf(stderr, "malformed answer: %s\n", problem->c_str());
        std::abort();
    }
    if (!RequestCheck::SameAnswer(first, Query::Calculate(entries))) {
        std::fprintf(stderr, "two answers to the same request differ\n");
        std::abort();
    }
    // The same entries computed from IAPWS-IF97 answer as well formed.
    const Query::RequestResult if97 = Query::Calculate(entries, Query::Formulation::If97);
    if (auto problem = RequestCheck::WellFormed(if97)) {
        std::fprintf(stderr, "malformed IF97 answer: %s\n", problem->c_str());
        std::abort();
    }
    if (seconds > RequestCheck::kRequestBoundSeconds) {
        std::fprintf(stderr, "request took %.3f s, more than the bound of %.3f s\n", seconds,
                     RequestCheck::kRequestBoundSeconds);
        std::abort();
    }
    return 0;
}
