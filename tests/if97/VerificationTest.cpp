// Every computed value of the verification tables of IAPWS-IF97 (Revised Release 2007) and of
// the supplementary release on p(h,s) for regions 1 and 2, compared to the digits printed:
// the value rounded to the printed number of significant digits must equal the printed value
// (tolerance: half a unit of the last printed digit, plus 1e-6 of that unit for the rounding
// of the printed decimal itself).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "If97.h"

using namespace If97;

namespace {

// Unit of the last significant digit of a printed number such as "0.100215168e-2".
double LastDigitUnit(const char* printed) {
    // Worked example: for "0.100215168e-2" the mantissa is "0.100215168", the exponent is -2 and
    // there are 9 decimals, so the unit is 10^(-2-9) = 1e-11, the place of the final 8. Without an
    // 'e' the exponent is 0, so "0.392294792" gives 1e-9.
    const char* e = std::strpbrk(printed, "eE");
    const std::string mantissa(printed, e ? e - printed : std::strlen(printed));
    // atoi reads the signed exponent after the 'e', so "-4" in "9.800980612e-4" gives -4 and, with
    // 9 decimals, a unit of 1e-13.
    const int exponent = e ? std::atoi(e + 1) : 0;
    const auto point = mantissa.find('.');
    // Only digits after the point count, so a leading "0." or "9." does not change the unit; a
    // mantissa with no point has 0 decimals.
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    return std::pow(10.0, exponent - decimals);
}

::testing::AssertionResult Printed(double computed, const char* printed) {
    // The printed string is parsed here rather than kept as a double, so the value and the unit
    // both come from the same text as printed.
    const double value = std::strtod(printed, nullptr);
    const double unit = LastDigitUnit(printed);
    // The bound is half a last-digit unit plus 1e-6 of a unit; for "0.100215168e-2" that is 1e-11
    // × 0.500001 ≈ 5.00001e-12, so any computed value that rounds to the printed digits passes.
    if (std::abs(computed - value) <= unit * (0.5 + 1e-6)) return ::testing::AssertionSuccess();
    char buf[96];
    // Twelve significant digits are shown so that a miss in the ninth or tenth printed digit is
    // visible next to the printed string.
    std::snprintf(buf, sizeof buf, "%.12g, printed %s", computed, printed);
    return ::testing::AssertionFailure() << buf;
}

// One checked value: a label for failure messages, a deferred computation and the expected digits
// as text, whose decimal places set the tolerance.
struct Row {
    std::string name;
    std::function<double()> compute;
    // Pointer to the printed text; every row here points at a string literal, which lives for the
    // whole program.
    const char* printed;
};

// Each row is computed and compared on its own with EXPECT, so one wrong value does not hide the
// others in the same table.
void Check(const std::vector<Row>& rows) {
    for (const auto& r : rows) {
        EXPECT_TRUE(Printed(r.compute(), r.printed)) << r.name;
    }
}

// The six properties of a forward table at one state, printed as in the release.
std::vector<Row> Forward(const char* where, std::function<Properties()> state, const char* first, const char* h,
                         const char* u, const char* s, const char* cp, const char* w, bool firstIsP = false) {
    // Each of the six lambdas captures `state` by copy and calls it again, so the state is
    // recomputed once per property rather than shared between rows.
    const std::string n(where);
    // The first entry is p when firstIsP is set and v otherwise; it is followed by h, u, s, cp and
    // w in that order, matching the argument order.
    return {
        {n + (firstIsP ? " p" : " v"), [=] { return firstIsP ? state().p : state().v; }, first},
        {n + " h", [=] { return state().h; }, h},
        {n + " u", [=] { return state().u; }, u},
        {n + " s", [=] { return state().s; }, s},
        {n + " cp", [=] { return state().cp; }, cp},
        {n + " w", [=] { return state().w; }, w},
    };
}

}  // namespace

// Three states from the region 1 table, with p in MPa, T in K and the printed v, h, u, s, cp and
// w.
TEST(If97Verification, Region1) {
    Check(Forward("T=300 K p=3 MPa", [] { return Region1(3, 300); }, "0.100215168e-2", "0.115331273e3", "0.112324818e3",
                  "0.392294792", "0.417301218e1", "0.150773921e4"));
    Check(Forward("T=300 K p=80 MPa", [] { return Region1(80, 300); }, "0.971180894e-3", "0.184142828e3",
                  "0.106448356e3", "0.368563852", "0.401008987e1", "0.163469054e4"));
    Check(Forward("T=500 K p=3 MPa", [] { return Region1(3, 500); }, "0.120241800e-2", "0.975542239e3", "0.971934985e3",
                  "0.258041912e1", "0.465580682e1", "0.124071337e4"));
}

TEST(If97Verification, Region2) {
    Check(Forward("T=300 K p=0.0035 MPa", [] { return Region2(0.0035, 300); }, "0.394913866e2", "0.254991145e4",
                  "0.241169160e4", "0.852238967e1", "0.191300162e1", "0.427920172e3"));
    Check(Forward("T=700 K p=0.0035 MPa", [] { return Region2(0.0035, 700); }, "0.923015898e2", "0.333568375e4",
                  "0.301262819e4", "0.101749996e2", "0.208141274e1", "0.644289068e3"));
    Check(Forward("T=700 K p=30 MPa", [] { return Region2(30, 700); }, "0.542946619e-2", "0.263149474e4",
                  "0.246861076e4", "0.517540298e1", "0.103505092e2", "0.480386523e3"));
}

// The metastable-vapour equation is called directly at 440 to 450 K and 1 to 1.5 MPa, so these
// rows test it apart from region selection.
TEST(If97Verification, Region2MetastableVapour) {
    Check(Forward("T=450 K p=1 MPa", [] { return Region2Metastable(1, 450); }, "0.192516540", "0.276881115e4",
                  "0.257629461e4", "0.656660377e1", "0.276349265e1", "0.498408101e3"));
    Check(Forward("T=440 K p=1 MPa", [] { return Region2Metastable(1, 440); }, "0.186212297", "0.274015123e4",
                  "0.255393894e4", "0.650218759e1", "0.298166443e1", "0.489363295e3"));
    Check(Forward("T=450 K p=1.5 MPa", [] { return Region2Metastable(1.5, 450); }, "0.121685206", "0.272134539e4",
                  "0.253881758e4", "0.629170440e1", "0.362795578e1", "0.481941819e3"));
}

// Region3 takes density and temperature, so the first printed value is the pressure it yields;
// firstIsP = true selects p instead of v for that row.
TEST(If97Verification, Region3) {
    Check(Forward("T=650 K rho=500", [] { return Region3(500, 650); }, "0.255837018e2", "0.186343019e4",
                  "0.181226279e4", "0.405427273e1", "0.138935717e2", "0.502005554e3", true));
    Check(Forward("T=650 K rho=200", [] { return Region3(200, 650); }, "0.222930643e2", "0.237512401e4",
                  "0.226365868e4", "0.485438792e1", "0.446579342e2", "0.383444594e3", true));
    Check(Forward("T=750 K rho=500", [] { return Region3(500, 750); }, "0.783095639e2", "0.225868845e4",
                  "0.210206932e4", "0.446971906e1", "0.634165359e1", "0.760696041e3", true));
}

// Region 5 states at 1500 and 2000 K, again calling the region equation directly instead of going
// through FromPT.
TEST(If97Verification, Region5) {
    Check(Forward("T=1500 K p=0.5 MPa", [] { return Region5(0.5, 1500); }, "0.138455090e1", "0.521976855e4",
                  "0.452749310e4", "0.965408875e1", "0.261609445e1", "0.917068690e3"));
    Check(Forward("T=1500 K p=30 MPa", [] { return Region5(30, 1500); }, "0.230761299e-1", "0.516723514e4",
                  "0.447495124e4", "0.772970133e1", "0.272724317e1", "0.928548002e3"));
    Check(Forward("T=2000 K p=30 MPa", [] { return Region5(30, 2000); }, "0.311385219e-1", "0.657122604e4",
                  "0.563707038e4", "0.853640523e1", "0.288569882e1", "0.106736948e4"));
}

// Saturation pressure and temperature checked separately, then the B23 pair: feeding the printed
// pB23 back into B23Temperature must return 623.15 K to the nine printed digits.
TEST(If97Verification, SaturationLineAndB23) {
    Check({
        {"ps(300 K)", [] { return SatPressure(300); }, "0.353658941e-2"},
        {"ps(500 K)", [] { return SatPressure(500); }, "0.263889776e1"},
        {"ps(600 K)", [] { return SatPressure(600); }, "0.123443146e2"},
        {"Ts(0.1 MPa)", [] { return SatTemperature(0.1); }, "0.372755919e3"},
        {"Ts(1 MPa)", [] { return SatTemperature(1); }, "0.453035632e3"},
        {"Ts(10 MPa)", [] { return SatTemperature(10); }, "0.584149488e3"},
        {"pB23(623.15 K)", [] { return B23Pressure(623.15); }, "0.165291643e2"},
        {"TB23(16.5291643 MPa)", [] { return B23Temperature(0.165291643e2); }, "0.623150000e3"},
    });
}

// P1HS is also checked at s = 0 and h = 0.001 kJ/kg, the low edge of its range, where the unit of
// "9.800980612e-4" is 1e-13.
TEST(If97Verification, BackwardEquationsRegion1) {
    Check({
        {"T1(3 MPa, 500 kJ/kg)", [] { return Backward::T1PH(3, 500); }, "0.391798509e3"},
        {"T1(80 MPa, 500 kJ/kg)", [] { return Backward::T1PH(80, 500); }, "0.378108626e3"},
        {"T1(80 MPa, 1500 kJ/kg)", [] { return Backward::T1PH(80, 1500); }, "0.611041229e3"},
        {"T1(3 MPa, 0.5 kJ/kgK)", [] { return Backward::T1PS(3, 0.5); }, "0.307842258e3"},
        {"T1(80 MPa, 0.5 kJ/kgK)", [] { return Backward::T1PS(80, 0.5); }, "0.309979785e3"},
        {"T1(80 MPa, 3 kJ/kgK)", [] { return Backward::T1PS(80, 3); }, "0.565899909e3"},
        {"p1(0.001 kJ/kg, 0)", [] { return Backward::P1HS(0.001, 0); }, "9.800980612e-4"},
        {"p1(90 kJ/kg, 0)", [] { return Backward::P1HS(90, 0); }, "9.192954727e1"},
        {"p1(1500 kJ/kg, 3.4)", [] { return Backward::P1HS(1500, 3.4); }, "5.868294423e1"},
    });
}

// The a, b and c in the names are only labels; every row calls the same T2PH, T2PS or P2HS, so one
// entry point must reproduce all three groups of printed values. The last three rows check the
// boundary equations, which have ten significant digits printed, so "0.3516004323e4" is held to a
// unit of 1e-6.
TEST(If97Verification, BackwardEquationsRegion2) {
    Check({
        {"T2a(0.001, 3000)", [] { return Backward::T2PH(0.001, 3000); }, "0.534433241e3"},
        {"T2a(3, 3000)", [] { return Backward::T2PH(3, 3000); }, "0.575373370e3"},
        {"T2a(3, 4000)", [] { return Backward::T2PH(3, 4000); }, "0.101077577e4"},
        {"T2b(5, 3500)", [] { return Backward::T2PH(5, 3500); }, "0.801299102e3"},
        {"T2b(5, 4000)", [] { return Backward::T2PH(5, 4000); }, "0.101531583e4"},
        {"T2b(25, 3500)", [] { return Backward::T2PH(25, 3500); }, "0.875279054e3"},
        {"T2c(40, 2700)", [] { return Backward::T2PH(40, 2700); }, "0.743056411e3"},
        {"T2c(60, 2700)", [] { return Backward::T2PH(60, 2700); }, "0.791137067e3"},
        {"T2c(60, 3200)", [] { return Backward::T2PH(60, 3200); }, "0.882756860e3"},
        {"T2a(0.1, 7.5)", [] { return Backward::T2PS(0.1, 7.5); }, "0.399517097e3"},
        {"T2a(0.1, 8)", [] { return Backward::T2PS(0.1, 8); }, "0.514127081e3"},
        {"T2a(2.5, 8)", [] { return Backward::T2PS(2.5, 8); }, "0.103984917e4"},
        {"T2b(8, 6)", [] { return Backward::T2PS(8, 6); }, "0.600484040e3"},
        {"T2b(8, 7.5)", [] { return Backward::T2PS(8, 7.5); }, "0.106495556e4"},
        {"T2b(90, 6)", [] { return Backward::T2PS(90, 6); }, "0.103801126e4"},
        {"T2c(20, 5.75)", [] { return Backward::T2PS(20, 5.75); }, "0.697992849e3"},
        {"T2c(80, 5.25)", [] { return Backward::T2PS(80, 5.25); }, "0.854011484e3"},
        {"T2c(80, 5.75)", [] { return Backward::T2PS(80, 5.75); }, "0.949017998e3"},
        {"p2a(2800, 6.5)", [] { return Backward::P2HS(2800, 6.5); }, "1.371012767"},
        {"p2a(2800, 9.5)", [] { return Backward::P2HS(2800, 9.5); }, "1.879743844e-3"},
        {"p2a(4100, 9.5)", [] { return Backward::P2HS(4100, 9.5); }, "1.024788997e-1"},
        {"p2b(2800, 6)", [] { return Backward::P2HS(2800, 6); }, "4.793911442"},
        {"p2b(3600, 6)", [] { return Backward::P2HS(3600, 6); }, "8.395519209e1"},
        {"p2b(3600, 7)", [] { return Backward::P2HS(3600, 7); }, "7.527161441"},
        {"p2c(2800, 5.1)", [] { return Backward::P2HS(2800, 5.1); }, "9.439202060e1"},
        {"p2c(2800, 5.8)", [] { return Backward::P2HS(2800, 5.8); }, "8.414574124"},
        {"p2c(3400, 5.8)", [] { return Backward::P2HS(3400, 5.8); }, "8.376903879e1"},
        {"B2bc p(3516.004323 kJ/kg)", [] { return Backward::B2bcPressure(0.3516004323e4); }, "0.100000000e3"},
        {"B2bc h(100 MPa)", [] { return Backward::B2bcEnthalpy(100); }, "0.3516004323e4"},
        {"B2ab h(7 kJ/kgK)", [] { return Backward::H2abFromS(7); }, "3.376437884e3"},
    });
}
