// The IFC-67 coefficient sets (1967 IFC Formulation for Industrial Use).
#include "Module7.h"

namespace Module7 {
namespace {

// Slot 0 stays unused; following the storage numbering, slot 1 holds 0 and slots 2..10 hold
// k1..k9, so SatK[v + 1] is k_v.
constexpr Slots<10> kSatK = {0, 0, -7.691234564, -26.08023696, -168.1706546, 64.23285504,
                             -118.9646225, 4.167117320, 20.97506760, 1.0e9, 6.0};

// Slot 0 is unused and slots 1..23 hold A0..A22, which is why WaterA[v + 1] is A_v.
constexpr Slots<23> kWaterA = {
    0,
    6.824687741e3, -5.422063673e2, -2.096666205e4, 3.941286787e4, -6.733277739e4,
    9.902381028e4, -1.093911774e5, 8.590841667e4, -4.511168742e4, 1.418138926e4,
    -2.017271113e3, 7.982692717, -2.616571843e-2, 1.522411790e-3, 2.284279054e-2,
    2.421647003e2, 1.269716088e-10, 2.074838328e-7, 2.174020350e-8, 1.105710498e-9,
    1.293441934e1, 1.308119072e-5, 6.047626338e-14};

// Thirteen entries: the unused slot 0, then a1..a12 in slots 1..12.
constexpr Slots<12> kWaterSmallA = {0, 0.8438375405, 5.362162162e-4, 1.72, 7.342278489e-2,
                                    4.975858870e-2, 0.6537154300, 1.150e-6, 1.51080e-5,
                                    0.14188, 7.002753165, 2.995284926e-4, 0.204};

constexpr Slots<5> kSteamB0v = {0, 28.56067796, -54.38923329, 0.4330662834, -0.6547711697,
                                0.08565182058};

constexpr Slots<7> kSteamB9v = {0, 193.6587558, -1388.522425, 4126.607219, -6508.211677,
                                5745.984054, -2693.088365, 523.5718623};

// Rows are mu = 1..8 and columns are lambda = 1..3. Row 0 and column 0 are all zeros, so
// SteamB[mu][lambda] indexes B_mu,lambda directly.
constexpr Slots2<8, 3> kSteamB = {{
    {0, 0, 0, 0},
    {0, 0.06670375918, 1.388983801, 0},
    {0, 0.08390104328, 0.02614670893, -0.03373439453},
    {0, 0.4520918904, 0.1069036614, 0},
    {0, -0.5975336707, -0.08847535804, 0},
    {0, 0.5958051609, -0.5159303373, 0.2075021122},
    {0, 0.1190610271, -0.09867174132, 0},
    {0, 0.1683998803, -0.05809438001, 0},
    {0, 0.006552390126, 0.0005710218649, 0},
}};

// This table has the same layout as kSteamB. It holds whole-number exponents, stored as doubles so
// that it fits the shared Slots2 type.
constexpr Slots2<8, 3> kSteamZ = {{
    {0, 0, 0, 0},
    {0, 13, 3, 0},
    {0, 18, 2, 1},
    {0, 18, 10, 0},
    {0, 25, 14, 0},
    {0, 32, 28, 24},
    {0, 12, 11, 0},
    {0, 24, 18, 0},
    {0, 24, 14, 0},
}};

// Rows 1..3 stand for mu = 6..8, so the table is read as SteamX[mu - 5][lambda].
constexpr Slots2<3, 3> kSteamX = {{
    {0, 0, 0, 0},
    {0, 14, 0, 0},
    {0, 19, 0, 0},
    {0, 54, 27, 0},
}};

// This table uses the same mu - 5 row offset as kSteamX.
constexpr Slots2<3, 3> kSteamSmallB = {{
    {0, 0, 0, 0},
    {0, 0.4006073948, 0, 0},
    {0, 0.08636081627, 0, 0},
    {0, -0.8532322921, 0.3460208861, 0},
}};

// These are the limit-line coefficients, read as betaL = L0 + L1*theta + L2*theta^2.
constexpr double kL0 = 15.74373327, kL1 = -34.17061978, kL2 = 19.31380707;
// kB is the b in X = exp(b * (1 - theta)).
constexpr double kB = 0.7633333333, kB0 = 16.83599274, kI1 = 4.260321148;

}  // namespace

// Constant-initialised, so a routine called before the first LoadCoefficients already
// sees the formulation's values rather than zeros.
Slots<10> SatK = kSatK;
Slots<23> WaterA = kWaterA;
Slots<12> WaterSmallA = kWaterSmallA;
Slots<5> SteamB0v = kSteamB0v;
Slots<7> SteamB9v = kSteamB9v;
Slots2<8, 3> SteamB = kSteamB;
Slots2<8, 3> SteamZ = kSteamZ;
Slots2<3, 3> SteamX = kSteamX;
Slots2<3, 3> SteamSmallB = kSteamSmallB;
double L0 = kL0, L1 = kL1, L2 = kL2;
double b = kB;
double B0 = kB0, I1 = kI1;

// Compares before it writes: the storage only ever holds these values, so after the first
// call nothing is written and requests on several threads read it without a data race.
namespace {
// std::array compares element by element, so an array slot is rewritten whole when any one element
// differs. A slot holding NaN never compares equal, so it is written on every call.
template <class T>
void Refill(T& slot, const T& value) {
    if (slot != value) slot = value;
}
}  // namespace

// Restores all fifteen globals to their IFC-67 values, for instance after a caller changed one by
// hand. Each Refill is independent of the others, so their order does not matter.
void LoadCoefficients() {
    Refill(SatK, kSatK);
    Refill(WaterA, kWaterA);
    Refill(WaterSmallA, kWaterSmallA);
    Refill(SteamB0v, kSteamB0v);
    Refill(SteamB9v, kSteamB9v);
    Refill(SteamB, kSteamB);
    Refill(SteamZ, kSteamZ);
    Refill(SteamX, kSteamX);
    Refill(SteamSmallB, kSteamSmallB);
    Refill(L0, kL0);
    Refill(L1, kL1);
    Refill(L2, kL2);
    Refill(b, kB);
    Refill(B0, kB0);
    Refill(I1, kI1);
}

}  // namespace Module7
