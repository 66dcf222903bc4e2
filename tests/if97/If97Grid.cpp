// Prints this library's values over grids that cover every region, one state a line, for the
// cross-check against another IF97 implementation (CrossCheck.py):
//   PT  p T  region v h u s cp cv w
//   PH  p h  region T v s
//   PS  p s  region T v h
//   HS  h s  region p T
//   PX  p x  T v h s
//   TX  T x  p v h s
// Units: p MPa, T K, v m³/kg, h u kJ/kg, s cp cv kJ/(kg·K), w m/s.
#include <cmath>
#include <cstdio>
#include <vector>

#include "If97.h"

using namespace If97;

namespace {

std::vector<double> Pressures() {
    std::vector<double> out;
    for (double e = -3; e <= 2.0001; e += 0.125) out.push_back(std::pow(10.0, e));
    for (double p : {16.0, 17.0, 18.0, 19.0, 20.0, 21.0, 21.5, 21.9, 22.2, 22.5, 23.0, 25.0, 30.0, 35.0, 40.0, 50.0, 60.0, 80.0})
        out.push_back(p);
    return out;
}

std::vector<double> Temperatures() {
    std::vector<double> out;
    for (double T = 275.0; T <= 2270.0; T += T < 900 ? 12.5 : 50.0) out.push_back(T);
    for (double T : {623.15, 630.0, 640.0, 645.0, 647.0, 648.0, 650.0, 655.0, 660.0, 670.0, 680.0, 700.0, 750.0, 800.0, 863.0})
        out.push_back(T);
    return out;
}

void Line(const char* tag, double a, double b, const Properties& o) {
    std::printf("%s %.17g %.17g %d %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", tag, a, b,
                static_cast<int>(o.region), o.p, o.T, o.v, o.h, o.u, o.s, o.cp, o.cv, o.w);
}

}  // namespace

int main() {
    for (double p : Pressures())
        for (double T : Temperatures()) {
            if (T > kT25 && p > kPMax5) continue;
            const Properties o = FromPT(p, T);
            Line("PT", p, T, o);
            if (o.region == Region::Five && p > 10) continue;  // the other program's region 5 inverses stop at 10 MPa
            Line("PH", p, o.h, FromPH(p, o.h));
            Line("PS", p, o.s, FromPS(p, o.s));
            if (o.region != Region::Five) Line("HS", o.h, o.s, FromHS(o.h, o.s));
        }
    for (double p : Pressures()) {
        if (p < kPTriple || p > kPc) continue;
        for (double x : {0.0, 0.25, 0.5, 0.9, 1.0}) Line("PX", p, x, FromPX(p, x));
    }
    for (double T = 275.0; T < kTc; T += 7.5)
        for (double x : {0.0, 0.25, 0.5, 0.9, 1.0}) Line("TX", T, x, FromTX(T, x));
    return 0;
}
