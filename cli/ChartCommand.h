// torvanel-cli chart: the h-s, T-s or p-h chart drawn to a PNG or SVG file, with no display.
#pragma once

namespace Cli {

// argv[0] is "chart". Exit status 0 written, 1 written but the state to mark faulted,
// 2 usage error or unwritable file.
int RunChart(int argc, char** argv);

}  // namespace Cli
