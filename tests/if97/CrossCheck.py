"""Compares this library's grid (printed by if97_grid) with python3-iapws's iapws97 module.

Reports, per kind of input and property, the largest relative difference and where it is;
fails when one exceeds its limit. Skips (exit 77) when iapws is not installed.
Run with Debian's /usr/bin/python3:  CrossCheck.py path/to/if97_grid
"""
import subprocess
import sys

try:
    from iapws.iapws97 import IAPWS97
except ImportError:
    print("SKIP: python3-iapws is not installed (apt-get install python3-iapws)")
    sys.exit(77)

# Largest relative difference accepted per property. The forward equations are the same
# polynomials, so they agree to round-off; where the other program solves an inverse with a
# general-purpose root finder its own tolerance (about 1e-8) dominates; cp and w near the
# critical point diverge and magnify any difference in the solved density.
LIMITS = {"v": 1e-6, "h": 1e-7, "u": 1e-7, "s": 1e-7, "T": 1e-7, "p": 1e-6, "cp": 1e-3, "cv": 1e-5, "w": 1e-5}
# Close to the critical point (|T - Tc| < 2 K and |p - pc| < 1 MPa) cp, cv and w are sensitive
# to the last digits of the density; those states only enter the report.
# p from (h, s) in cold liquid is ill-conditioned (p barely changes h and s there): the other
# program's root finder stops up to about 1e-6 away (this library's own round trips hold p to
# 1e-8, see InverseTest), so that one comparison gets a wider limit.
HS_P_LIMIT = 1e-5
NEAR_CRITICAL = lambda p, T: abs(T - 647.096) < 2 and abs(p - 22.064) < 1.0
# From (T, x) above 623.15 K the other program does not take the pressure from the
# saturation-pressure equation (its p differs from its own _PSat_T by up to 1e-5): those
# states are compared with a limit of 1e-4 and reported apart.
TX_REGION3_LIMIT = 1e-4
# An inverse whose answer lies exactly on the region 1/3 boundary (623.15 K): the two regions'
# equations differ there within the release's consistency (about 1e-5 in T), and the other
# program picks region 3 where this library keeps region 1. Reported, not failed.
ON_13_BOUNDARY = lambda tag, T: tag != "PT" and abs(T - 623.15) < 1e-6

worst = {}
compared = 0


def note(kind, prop, mine, theirs, where, critical, boundary):
    if theirs is None or mine != mine:
        return
    rel = abs(mine - theirs) / max(abs(theirs), 1e-12)
    if boundary:
        kind += " on 623.15 K"
        critical = True
    key = (kind, prop)
    entry = worst.get(key)
    if entry is None or rel > entry[0]:
        worst[key] = (rel, where, critical)


def main():
    global compared
    out = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        f = line.split()
        tag, a, b = f[0], float(f[1]), float(f[2])
        region = int(f[3])
        p, T, v, h, u, s, cp, cv, w = map(float, f[4:13])
        try:
            if tag == "PT":
                ref = IAPWS97(P=a, T=b)
            elif tag == "PH":
                ref = IAPWS97(P=a, h=b)
            elif tag == "PS":
                ref = IAPWS97(P=a, s=b)
            elif tag == "HS":
                ref = IAPWS97(h=a, s=b)
            elif tag == "PX":
                ref = IAPWS97(P=a, x=b)
            else:
                ref = IAPWS97(T=a, x=b)
        except Exception as e:  # the other program has no value there
            continue
        if not getattr(ref, "status", 1) or ref.v is None:
            continue
        compared += 1
        where = f"{tag} {a:.6g} {b:.6g} (region {region})"
        if tag == "TX" and a > 623.15:
            tag = "TX3"
        crit = NEAR_CRITICAL(p, T)
        boundary = ON_13_BOUNDARY(tag, T)
        for prop, mine in (("p", p), ("T", T), ("v", v), ("h", h), ("u", u), ("s", s)):
            note(tag, prop, mine, getattr(ref, "P" if prop == "p" else prop), where, crit, boundary)
        if region != 4:
            for prop, mine in (("cp", cp), ("cv", cv), ("w", w)):
                note(tag, prop, mine, getattr(ref, prop), where, crit, boundary)
    failed = False
    print(f"{compared} states compared with iapws.iapws97; largest relative difference per property:")
    for (kind, prop), (rel, where, crit) in sorted(worst.items()):
        limit = TX_REGION3_LIMIT if kind == "TX3" else HS_P_LIMIT if (kind, prop) == ("HS", "p") else LIMITS[prop]
        bad = rel > limit and not crit
        failed |= bad
        print(f"  {kind} {prop:3s} {rel:9.2e}  at {where}{'  (reported only)' if crit else ''}{'  TOO LARGE' if bad else ''}")
    if compared < 1000:
        print("too few states compared")
        failed = True
    print("1 failed" if failed else "cross-check passed")
    return 1 if failed else 0


sys.exit(main())
