// The calculation request from several threads at once gives exactly the results of one
// thread (run under ThreadSanitizer by the tsan preset, where any data race fails the test).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Batch.h"
#include "Request.h"

namespace {

// Entry texts over every case of the chain, faults and the no-case echo included.
std::vector<Query::EntryTexts> Cases() {
    // Builds 283 requests: each of the eight pressures gives 31 (alone, with each of eight
    // temperatures twice, with five enthalpies, five entropies and four drynesses), plus eight
    // temperatures alone, 25 enthalpy-entropy pairs and two single requests.
    std::vector<Query::EntryTexts> cases;
    const char* pressures[] = {"0.001", "0.1", "1", "5", "16.5", "19.75", "30", "150"};
    const char* temperatures[] = {"1", "50", "100", "179.884", "300", "374", "600", "900"};
    for (const char* p : pressures) {
        cases.push_back({p});
        for (const char* t : temperatures) {
            cases.push_back({p, t});
            // The same pressure-temperature pair again, with the sixth and seventh boxes filled as
            // the sweep's ambient-state requests fill them.
            cases.push_back({p, t, "", "", "", "0.1", "20"});
        }
        for (const char* h : {"100", "800", "2000", "2800", "3500"}) cases.push_back({p, "", h});
        for (const char* s : {"0.5", "2", "5", "7", "9"}) cases.push_back({p, "", "", s});
        for (const char* x : {"0", "0.5", "1", "1.5"}) cases.push_back({p, "", "", "", x});
    }
    for (const char* t : temperatures) cases.push_back({"", t});
    for (const char* h : {"2200.378", "2600", "2800", "3051.2", "3400"})
        for (const char* s : {"5.5", "6.5", "7.1229", "8", "22.12"}) cases.push_back({"", "", h, s});
    // The pressure lies beyond the range of a double.
    cases.push_back({"1e400"});
    // Dryness alone, with no pressure.
    cases.push_back({"", "", "", "", "0.5"});
    return cases;
}

// Notices must match in order; the values are compared byte for byte, so 0.0 against -0.0 counts
// as a difference.
bool Same(const Query::RequestResult& a, const Query::RequestResult& b) {
    if (a.notices.size() != b.notices.size()) return false;
    for (std::size_t i = 0; i < a.notices.size(); ++i)
        if (a.notices[i].code != b.notices[i].code || a.notices[i].text != b.notices[i].text) return false;
    return a.ok == b.ok && a.chosen == b.chosen && a.code == b.code && a.texts == b.texts &&
           a.message == b.message && std::memcmp(a.values.data(), b.values.data(), sizeof a.values) == 0;
}

class Threads : public ::testing::TestWithParam<Query::Formulation> {};

TEST_P(Threads, ConcurrentRequestsGiveTheSingleThreadResults) {
    const auto formulation = GetParam();
    const auto cases = Cases();
    std::vector<Query::RequestResult> expected;
    // The reference results are computed on this one thread before any other thread starts.
    for (const auto& entries : cases) expected.push_back(Query::Calculate(entries, formulation));

    constexpr int kThreads = 4;
    constexpr int kRounds = 3;
    // One counter per thread, so each thread writes only its own element.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int k = 0; k < kThreads; ++k) {
        threads.emplace_back([&, k] {
            // Each thread walks the cases from a different start, so that different cases overlap.
            for (int round = 0; round < kRounds; ++round)
                for (std::size_t i = 0; i < cases.size(); ++i) {
                    // The offset is k·size/4 in integer arithmetic: with 283 cases, thread 2
                    // starts at case 566/4 = 141 and wraps past the end.
                    const std::size_t at = (i + k * cases.size() / kThreads) % cases.size();
                    if (!Same(Query::Calculate(cases[at], formulation), expected[at])) ++mismatches[k];
                }
        });
    }
    // All threads must be joined before their counters are read.
    for (auto& thread : threads) thread.join();
    for (int k = 0; k < kThreads; ++k) EXPECT_EQ(mismatches[k], 0) << "thread " << k;
}

INSTANTIATE_TEST_SUITE_P(Formulations, Threads, ::testing::Values(Query::Formulation::Ifc67, Query::Formulation::If97));

TEST(Batch, OnSeveralJobsWritesTheBytesOfOneJob) {
    // Only the first five boxes go into the rows; the ambient entries are dropped.
    std::string csv = "pressure,temperature,enthalpy,entropy,dryness\n";
    const auto cases = Cases();
    for (int round = 0; round < 8; ++round) {
        for (const auto& entries : cases) {
            for (int box = 0; box < 5; ++box) csv += std::string(box ? "," : "") + entries[box];
            // In round 3 each row gets an extra field with a quote inside, so the diagnostics are
            // compared too.
            csv += round == 3 ? ",\"x\"y\n" : "\n";  // a round of malformed rows
        }
    }
    Cli::BatchOptions options;
    std::string one, oneDiagnostics;
    // Default options give the single-job output that the other job counts must match byte for
    // byte.
    Cli::RunBatch(csv, one, oneDiagnostics, options);
    for (int jobs : {2, 4}) {
        options.jobs = jobs;
        std::string many, manyDiagnostics;
        Cli::RunBatch(csv, many, manyDiagnostics, options);
        EXPECT_EQ(many, one) << jobs;
        EXPECT_EQ(manyDiagnostics, oneDiagnostics) << jobs;
    }
}

}  // namespace
