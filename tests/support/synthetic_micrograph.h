#pragma once

#include "base/error.h"
#include "base/raster.h"
#include "markers/marker_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <png.h>

namespace tallyra::testing {

// A fluorescence micrograph drawn from a recipe with a fixed seed, with the
// centres of its nuclei known exactly: nuclei of two sizes (0.85 and 1.15
// times `diameter`), alone, in touching pairs and in clusters of three,
// each a disc whose edge a Gaussian blurs, as a microscope's optics do; an
// uneven background (a tilt and a broad glow); out-of-focus nuclei, wide
// and faint, that a counter passes over; photon (Poisson) and read
// (normal) noise. Every random number comes from std::mt19937's raw
// output, which the standard fixes, so the pictures are the same
// everywhere.
struct MicrographRecipe {
    std::string name;
    int width = 256;
    int height = 256;
    double diameter = 16;
    int single = 20;
    int pairs = 0;
    int clusters = 0;
    int outOfFocus = 0;
    double background = 20;  // photons at the darkest corner
    double tilt = 10;        // photons more at the far corner
    double glow = 0;         // photons of a glow half the picture wide
    double brightness = 150; // photons at a nucleus's top
    double readNoise = 2;    // in output units
    bool sixteenBit = false; // 12-bit camera units stored in 16 bits, else 8 bits
    bool dark = false;       // stained nuclei on a bright field: the picture inverted
    std::uint32_t seed = 1;
};

struct Micrograph {
    int width = 0;
    int height = 0;
    int bits = 8;
    std::vector<std::uint16_t> samples; // grey, rows top first
    std::vector<MarkerLine> centres;    // the nuclei to count, at their nearest pixels

    // An 8-bit picture as the readers give a grey one: R = G = B.
    Raster ToRaster() const
    {
        if (bits != 8)
            throw Error("only an 8-bit picture is its own raster");
        Raster raster(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto v = std::uint8_t(samples[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
                raster.SetPixel(x, y, {v, v, v});
            }
        return raster;
    }
};

namespace synthetic {

class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    // Uniform in [0, 1).
    double Uniform() { return double(engine_()) / 4294967296.0; }
    double Between(double low, double high) { return low + (high - low) * Uniform(); }
    double Normal()
    {
        // Box-Muller; 1 - u keeps the logarithm finite.
        const double u = 1 - Uniform();
        const double v = Uniform();
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
    }
    double Poisson(double mean)
    {
        if (mean > 30)
            return std::max(0.0, std::round(mean + std::sqrt(mean) * Normal()));
        // Knuth's product of uniforms.
        const double limit = std::exp(-mean);
        double product = Uniform();
        int count = 0;
        while (product > limit) {
            product *= Uniform();
            ++count;
        }
        return count;
    }

private:
    std::mt19937 engine_;
};

struct Nucleus {
    double x;
    double y;
    double radius;
    double edge;       // the blur of the edge, a standard deviation
    double brightness; // a fraction of the recipe's
    bool counted;
};

inline void Place(const MicrographRecipe &recipe, Random &random, std::vector<Nucleus> &nuclei)
{
    const double d = recipe.diameter;
    const auto size = [&] { return (random.Uniform() < 0.5 ? 0.85 : 1.15) * d / 2; };
    const auto nucleus = [&](double x, double y, double radius) {
        return Nucleus{x, y, radius, radius / 4, random.Between(0.8, 1.2), true};
    };
    // Groups keep 1.6 diameters apart and a diameter from the edge.
    std::vector<std::pair<double, double>> groups;
    const auto freePlace = [&](double spread) -> std::pair<double, double> {
        for (int attempt = 0; attempt < 10000; ++attempt) {
            const double x = random.Between(d + spread, recipe.width - d - spread);
            const double y = random.Between(d + spread, recipe.height - d - spread);
            const bool clear = std::all_of(groups.begin(), groups.end(), [&](const auto &g) {
                return std::hypot(g.first - x, g.second - y) > 1.6 * d + 2 * spread;
            });
            if (clear) {
                groups.emplace_back(x, y);
                return {x, y};
            }
        }
        throw Error("the recipe " + recipe.name + " holds more nuclei than its picture fits");
    };
    for (int i = 0; i < recipe.single; ++i) {
        const auto [x, y] = freePlace(0);
        nuclei.push_back(nucleus(x, y, size()));
    }
    // Touching: the centres 0.95 of the radii's sum apart.
    for (int i = 0; i < recipe.pairs; ++i) {
        const auto [x, y] = freePlace(d / 2);
        const double a = random.Between(0, std::numbers::pi);
        const double r1 = size();
        const double r2 = size();
        const double half = 0.95 * (r1 + r2) / 2;
        nuclei.push_back(nucleus(x - half * std::cos(a), y - half * std::sin(a), r1));
        nuclei.push_back(nucleus(x + half * std::cos(a), y + half * std::sin(a), r2));
    }
    for (int i = 0; i < recipe.clusters; ++i) {
        const auto [x, y] = freePlace(d * 0.6);
        const double a = random.Between(0, 2 * std::numbers::pi);
        for (int k = 0; k < 3; ++k) {
            const double angle = a + k * 2 * std::numbers::pi / 3;
            nuclei.push_back(nucleus(x + 0.55 * d * std::cos(angle), y + 0.55 * d * std::sin(angle), size()));
        }
    }
    // Out of focus: two and a half times as wide, a quarter as bright, blurred through.
    for (int i = 0; i < recipe.outOfFocus; ++i) {
        const auto [x, y] = freePlace(d * 0.8);
        const double radius = 1.25 * d;
        nuclei.push_back({x, y, radius, radius / 2, 0.25, false});
    }
}

inline double Profile(const Nucleus &n, double x, double y)
{
    const double r = std::hypot(x - n.x, y - n.y);
    return n.brightness * 0.5 * std::erfc((r - n.radius) / (std::numbers::sqrt2 * n.edge));
}

} // namespace synthetic

inline Micrograph MakeMicrograph(const MicrographRecipe &recipe)
{
    synthetic::Random random(recipe.seed);
    std::vector<synthetic::Nucleus> nuclei;
    synthetic::Place(recipe, random, nuclei);

    Micrograph picture;
    picture.width = recipe.width;
    picture.height = recipe.height;
    picture.bits = recipe.sixteenBit ? 16 : 8;
    // A 12-bit camera's gain of 8 units a photon over an offset of 100, or
    // 8 bits at one unit a photon.
    const double gain = recipe.sixteenBit ? 8 : 1;
    const double offset = recipe.sixteenBit ? 100 : 0;
    const double brightest = recipe.sixteenBit ? 4095 : 255;
    std::vector<double> photons(std::size_t(recipe.width) * std::size_t(recipe.height));
    const double diagonal = recipe.width + recipe.height;
    const double glowWidth = recipe.width / 2.0;
    for (int y = 0; y < recipe.height; ++y)
        for (int x = 0; x < recipe.width; ++x) {
            const double gx = x - 0.7 * recipe.width;
            const double gy = y - 0.3 * recipe.height;
            photons[std::size_t(y) * std::size_t(recipe.width) + std::size_t(x)] =
                recipe.background + recipe.tilt * (x + y) / diagonal
                + recipe.glow * std::exp(-(gx * gx + gy * gy) / (2 * glowWidth * glowWidth));
        }
    for (const synthetic::Nucleus &n : nuclei) {
        const int reach = int(std::ceil(n.radius + 4 * n.edge));
        for (int y = std::max(0, int(n.y) - reach); y <= std::min(recipe.height - 1, int(n.y) + reach); ++y)
            for (int x = std::max(0, int(n.x) - reach); x <= std::min(recipe.width - 1, int(n.x) + reach); ++x)
                photons[std::size_t(y) * std::size_t(recipe.width) + std::size_t(x)] +=
                    recipe.brightness * synthetic::Profile(n, x, y);
        if (n.counted)
            picture.centres.push_back({MarkerClass::R, std::int32_t(std::lround(n.x)), std::int32_t(std::lround(n.y))});
    }
    picture.samples.resize(photons.size());
    for (std::size_t i = 0; i < photons.size(); ++i) {
        const double value = offset + gain * random.Poisson(photons[i]) + recipe.readNoise * random.Normal();
        const double shown = recipe.dark ? brightest - value : value;
        picture.samples[i] = std::uint16_t(std::clamp(std::round(shown), 0.0, brightest));
    }
    return picture;
}

// Writes the picture as a grey PNG of 8 or 16 bits a sample.
inline void WritePng(const Micrograph &picture, const std::string &path)
{
    const std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        throw Error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw Error("cannot write " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), picture.bits, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t bytes = picture.bits / 8;
    std::vector<png_byte> row(std::size_t(picture.width) * bytes);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint16_t v = picture.samples[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)];
            // PNG stores 16-bit samples most significant byte first.
            if (bytes == 2) {
                row[std::size_t(x) * 2] = png_byte(v >> 8);
                row[std::size_t(x) * 2 + 1] = png_byte(v & 0xFF);
            } else {
                row[std::size_t(x)] = png_byte(v);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

// The sets the detector is scored on: clean ones, with nuclei well apart
// and bright, and hard ones, with touching nuclei, clusters, out-of-focus
// nuclei, a strong uneven background and little light; each in 8 and 16
// bits.
inline std::vector<MicrographRecipe> ScoredRecipes(int width, int height, double diameter)
{
    const double area = double(width) * height / (diameter * diameter);
    MicrographRecipe clean;
    clean.name = "clean";
    clean.width = width;
    clean.height = height;
    clean.diameter = diameter;
    clean.single = int(area / 12);
    clean.pairs = int(area / 120);
    MicrographRecipe hard = clean;
    hard.name = "hard";
    hard.single = int(area / 20);
    hard.pairs = int(area / 60);
    hard.clusters = int(area / 120);
    hard.outOfFocus = int(area / 400) + 1;
    hard.background = 30;
    hard.tilt = 40;
    hard.glow = 60;
    hard.brightness = 45;
    hard.readNoise = 4;
    std::vector<MicrographRecipe> recipes;
    for (const MicrographRecipe &base : {clean, hard})
        for (const bool sixteen : {false, true}) {
            MicrographRecipe r = base;
            r.sixteenBit = sixteen;
            r.name += sixteen ? "-16bit" : "-8bit";
            r.seed = std::uint32_t(recipes.size() + 1);
            recipes.push_back(r);
        }
    return recipes;
}

} // namespace tallyra::testing
