// Draws the program's own pictures: the splash waterfall (808 x 1020 JPEG) and the icon
// (128 x 128 PNG). Everything is computed from fixed seeds, so a rerun gives the same
// pictures. Usage: torvanel_make_art OUTPUT_DIR (scripts/make-art.sh passes shell/art).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Value noise from an integer hash: portable, unlike the standard distributions.
double Hash(int x, int y, int seed) {
    // Coordinates and seed are mixed in unsigned 32-bit arithmetic, which wraps instead of
    // overflowing, so negative coordinates give defined results too.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps the low 24 bits and divides by 2^24, so the value lies in [0, 1) and never reaches 1.
    return (h & 0xffffff) / double(0x1000000);
}

// Value noise: the hashes at the four corners of the unit cell around (x, y) are blended, first
// along x, then along y.
double Noise(double x, double y, int seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    // Smoothstep weights 3f² − 2f³ run from 0 to 1 with zero slope at both cell borders, so
    // neighbouring cells join without creases; f = 0.5 gives 0.5.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = Hash(x0, y0, seed) + sx * (Hash(x0 + 1, y0, seed) - Hash(x0, y0, seed));
    const double bottom =
        Hash(x0, y0 + 1, seed) + sx * (Hash(x0 + 1, y0 + 1, seed) - Hash(x0, y0 + 1, seed));
    return top + sy * (bottom - top);
}

// Fractal sum of four octaves, in 0..1.
double Fbm(double x, double y, int seed) {
    // norm ends as 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375; dividing by it keeps the sum in the 0..1
    // of a single octave.
    double sum = 0, amplitude = 0.5, norm = 0;
    for (int octave = 0; octave < 4; ++octave) {
        // Each octave offsets the seed by 101, so the four layers do not repeat one another's
        // pattern.
        sum += amplitude * Noise(x, y, seed + octave * 101);
        norm += amplitude;
        // Frequency grows by 2.03 per octave while the amplitude halves below.
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    return sum / norm;
}

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    // Clamping makes callers that overshoot, such as 0.25 + 1.1 * (streak - 0.3), stay between the
    // two colours.
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }

QRgb ToQRgb(Rgb c) {
    // Scale can push a channel above 255 (rock at 1.25 × 105 is fine, brighter products are not),
    // so each channel is clamped, then truncated.
    auto channel = [](double v) { return int(std::clamp(v, 0.0, 255.0)); };
    return qRgb(channel(c.r), channel(c.g), channel(c.b));
}

QImage Waterfall() {
    constexpr int kWidth = 808, kHeight = 1020;
    constexpr double kLedge = 232, kPoolTop = 860;
    // Opaque 32-bit pixels, so each scan line can be written directly as QRgb values.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);

    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Banks of the fall, wandering a little and opening towards the pool.
        const double left = 300 - 0.05 * std::max(0.0, y - kLedge) + 30 * (Fbm(y * 0.012, 0.5, 7) - 0.5);
        // Below the ledge each bank moves out by 0.05 px per row: at the pool top (y 860) that is
        // 31.4 px, giving about 268.6 and 536.4 before the ±15 px of noise.
        const double right = 505 + 0.05 * std::max(0.0, y - kLedge) + 30 * (Fbm(y * 0.012, 3.5, 8) - 0.5);
        for (int x = 0; x < kWidth; ++x) {
            // Per column: where the far hills end, where the cliff begins and where the pool
            // surface lies.
            const double hill = 165 + 55 * Fbm(x * 0.006, 0.3, 11);
            const double cliffTop = 190 + 45 * Fbm(x * 0.011, 1.7, 13);
            const double pool = kPoolTop + 25 * (Fbm(x * 0.01, 9.1, 17) - 0.5);
            Rgb c;
            // The branches run in priority order: pool, falling water, rock, hills, and sky only
            // where nothing else matched.
            if (y >= pool) {
                const double ripple = Fbm(x * 0.02, y * 0.09, 19);
                c = Mix(Rgb{25, 70, 85}, Rgb{70, 130, 140}, ripple);
                // Foam peaks under the fall at x 405 with a width of 170 px and fades by a factor
                // e for every 60 px below the pool surface.
                const double foam = std::exp(-std::pow((x - 405) / 170.0, 2)) *
                                    std::exp(-(y - pool) / 60.0);
                c = Mix(c, Rgb{235, 245, 250}, foam * (0.6 + 0.6 * Fbm(x * 0.05, y * 0.05, 23)));
            } else if (x > left && x < right && y >= kLedge - 8) {
                // Falling water: bright streaks stretched along the fall.
                const double streak = Fbm(x * 0.14, y * 0.0045, 29);
                // Water darkens within 25 px of either bank; past that the factor below reaches
                // its full 1.
                const double edge = std::min(x - left, right - x) / 25.0;
                c = Mix(Rgb{120, 160, 190}, Rgb{246, 250, 255}, 0.25 + 1.1 * (streak - 0.3));
                c = Scale(c, 0.8 + 0.2 * std::min(1.0, edge));
                // Right at the lip (y 224) the water leans 38/45 ≈ 0.84 towards pale blue; the
                // blend fades to nothing at y 262.
                if (y < kLedge + 30) c = Mix(c, Rgb{200, 225, 240}, (kLedge + 30 - y) / 45.0);
            } else if (y >= cliffTop || (y >= kLedge - 8 && y >= hill)) {
                // Rock, in vertical strata, with moss and bushes.
                const double strata = Fbm(x * 0.035, y * 0.006, 31);
                const double grain = Fbm(x * 0.2, y * 0.2, 37);
                // With strata 0..1 and grain ±0.1 the rock brightness runs from about 0.35 to 1.25
                // times its base brown.
                c = Scale(Rgb{105, 92, 78}, 0.45 + 0.7 * strata + 0.2 * (grain - 0.5));
                // Rock darkens towards the water's edge, reaching full brightness 60 px away from
                // either bank.
                const double shade = std::min(std::abs(x - left), std::abs(x - right)) / 60.0;
                c = Scale(c, 0.7 + 0.3 * std::min(1.0, shade));
                // The moss bias is 0.25 at the cliff top and falls to zero 500 px below, so green
                // patches above 0.72 gather high up.
                const double green = Fbm(x * 0.018, y * 0.022, 41) + 0.25 * (1 - (y - cliffTop) / 500.0);
                if (green > 0.72) c = Mix(Rgb{30, 70, 30}, Rgb{95, 150, 60}, Fbm(x * 0.08, y * 0.08, 43));
            } else if (y >= hill) {
                // Distant hills between the sky and the cliff.
                c = Mix(Rgb{85, 125, 120}, Rgb{60, 100, 90}, Fbm(x * 0.03, y * 0.03, 47));
            } else {
                // Sky brightens from deep blue at the top to pale at the hill line, where y / hill
                // reaches 1.
                c = Mix(Rgb{110, 160, 220}, Rgb{215, 232, 245}, y / hill);
                const double cloud = Fbm(x * 0.006, y * 0.02, 53);
                // Clouds only where the noise exceeds 0.55; the weight (cloud − 0.55) × 3 reaches
                // 1 at about 0.88.
                if (cloud > 0.55) c = Mix(c, Rgb{250, 252, 255}, (cloud - 0.55) * 3);
            }
            // Spray rising where the water meets the pool.
            const double mist = 0.75 * std::exp(-std::pow((y - kPoolTop + 20) / 70.0, 2)) *
                                std::exp(-std::pow((x - 405) / 240.0, 2));
            // Mist is laid over every region after the branches, centred about 20 px above the
            // pool top and on x 405.
            c = Mix(c, Rgb{240, 246, 250}, mist * (0.7 + 0.5 * Fbm(x * 0.02, y * 0.02, 59)));
            line[x] = ToQRgb(c);
        }
    }
    return image;
}

QImage Icon() {
    // Premultiplied ARGB filled transparent, so the corners outside the rounded square stay clear.
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient background(0, 0, 0, 128);
    background.setColorAt(0, QColor(40, 150, 200));
    background.setColorAt(1, QColor(10, 70, 130));
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    // A 4 px margin all round with 22 px corner radii.
    painter.drawRoundedRect(QRectF(4, 4, 120, 120), 22, 22);

    // A drop of water with three wisps of steam above it.
    QPainterPath drop;
    // The drop starts at its tip and runs down the right side to (92, 90).
    drop.moveTo(64, 40);
    drop.cubicTo(78, 62, 92, 76, 92, 90);
    // Qt angles grow counter-clockwise, so a sweep of −180 from 3 o'clock passes the bottom: the
    // lower half of the circle of radius 28 around (64, 90), ending at (36, 90).
    drop.arcTo(QRectF(36, 62, 56, 56), 0, -180);
    // Up the left side, back to the tip, closing the outline.
    drop.cubicTo(36, 76, 50, 62, 64, 40);
    painter.setBrush(QColor(245, 250, 255));
    painter.drawPath(drop);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(230, 245, 255), 5, Qt::SolidLine, Qt::RoundCap));
    // Three wisps at x 44, 64 and 84, each an S curve from y 34 up to 12.
    for (int i = 0; i < 3; ++i) {
        const double x = 44 + 20 * i;
        QPainterPath wisp;
        wisp.moveTo(x, 34);
        wisp.cubicTo(x - 7, 27, x + 7, 21, x, 12);
        painter.drawPath(wisp);
    }
    return image;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    // Exit status 2 for wrong usage, 1 when a file cannot be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    // The argument is decoded in the local 8-bit encoding, as the shell passed it.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // JPEG quality 88; because of the ||, a failed waterfall skips drawing the icon.
    if (!Waterfall().save(out.filePath(QStringLiteral("waterfall.jpg")), "JPEG", 88) ||
        !Icon().save(out.filePath(QStringLiteral("torvanel.png")), "PNG")) {
        std::fprintf(stderr, "cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
