// What the chart geometry tests share: naming a view, and visiting the drawn points of one
// kind of line that lie in it.
#pragma once

#include <cstddef>
#include <string>

#include "ChartCore.h"

namespace ChartTest {

inline std::string Name(Chart::Diagram d, const Chart::View& v) {
    return std::string(Chart::DiagramId(d)) + " [" + std::to_string(v.u0) + ", " + std::to_string(v.u1) + "] x [" +
           std::to_string(v.v0) + ", " + std::to_string(v.v1) + "]";
}

inline bool InView(const Chart::View& v, const Chart::PlanePoint& p) {
    return p.u >= v.u0 && p.u <= v.u1 && p.v >= v.v0 && p.v <= v.v1;
}

// Calls visit(line, point, state) for every `step`-th point of each line of `kind` that lies
// in the view.
template <class Visit>
void ForEachPointInView(const Chart::Geometry& g, const Chart::View& view, Chart::LineKind kind, std::size_t step,
                        Visit visit) {
    for (const Chart::Isoline& line : g.lines) {
        if (line.kind != kind) continue;
        for (const Chart::Piece& piece : line.pieces)
            for (std::size_t i = 0; i < piece.points.size(); i += step)
                if (InView(view, piece.points[i])) visit(line, piece.points[i], piece.states[i]);
    }
}

}  // namespace ChartTest
