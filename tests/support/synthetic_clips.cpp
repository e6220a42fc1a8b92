/*
 * Produces the bytes of raw 4:2:0 clips on demand: a byte offset is turned into a frame, a plane
 * and a place in it, and a formula gives the sample there. SyntheticClip's constructor draws the
 * clip's parameters from the recipe's seed, ReadAt splits the offsets, and Sample passes each one
 * to Luma or Chroma. Nothing is stored between reads except a count of bytes, so the same offset
 * gives the same byte in whatever order a clip is read. Luma and Chroma work out bars, fades and
 * shapes separately and must agree on them. RandomRecipes draws the recipes themselves, repeatable
 * from one seed.
 */
#include "tests/support/synthetic_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

uint32_t Hash(uint32_t x) {
    // Each step can be undone (a shifted xor, or a multiplication by an odd number), so different
    // inputs never give the same result. Zero stays zero.
    x ^= x >> 16, x *= 0x7feb352d, x ^= x >> 15, x *= 0x846ca68b, x ^= x >> 16;
    return x;
}
// The multiplications bind before the xors. Distinct odd factors keep swapped arguments apart, so
// Hash(x, y) and Hash(y, x) are in general different.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c = 0) { return Hash(a * 0x9E3779B1u ^ b * 0x85EBCA77u ^ c * 0xC2B2AE3Du); }
// Divides by 2^32, so the result can be 0 but never 1.
double Unit(uint32_t h) { return static_cast<double>(h) / 4294967296.0; }

// Smooth noise of about `scale` pixels a feature: a lattice of random
// values, blended.
double ValueNoise(double x, double y, double scale, uint32_t seed) {
    // Shifted well clear of 0, so that truncation is the floor.
    const double fx = x / scale + 1048576.0, fy = y / scale + 1048576.0;
    // For x = -3 and scale 8, fx is 1048575.625: cell 1048575 and 0.625 of the way across it.
    // Without the shift, truncation would round -0.375 up to 0 and mirror the picture about the
    // origin.
    const uint32_t ix = static_cast<uint32_t>(fx), iy = static_cast<uint32_t>(fy);
    const double tx = fx - ix, ty = fy - iy;
    // The blend weight has zero slope at 0 and 1, so cells meet without a visible crease along the
    // lattice lines.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    // A corner's value depends only on its lattice place and the seed, so the cells around it
    // agree on it and the noise is continuous.
    const auto at = [&](uint32_t dx, uint32_t dy) { return Unit(Hash(ix + dx, iy + dy, seed)); };
    const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx, bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

// The limits come before the cast because converting an out-of-range double to uint8_t is
// undefined behaviour.
uint8_t Clamp(double v) { return static_cast<uint8_t>(std::min(255.0, std::max(0.0, std::round(v)))); }

// A detailed natural scene, luma 0..1: large forms, texture and edges.
double Scene(double x, double y, double scale, double detail, uint32_t seed) {
    // The weights add up to 1.1, so at full contrast the brightest spots come to about 257 in
    // Luma's scaling, and Clamp holds them at 255.
    const double forms = ValueNoise(x, y, scale, seed);
    const double texture = ValueNoise(x, y, detail, seed + 1);
    // A threshold on smooth noise gives a hard step of 0.25 along its contour, which the two
    // smooth layers lack.
    const double edges = ValueNoise(x, y, scale * 0.5, seed + 2) > 0.55 ? 0.25 : 0;
    return 0.55 * forms + 0.3 * texture + edges;
}

// Text-like marks, 0 (paper) to 1 (ink), anti-aliased as rendered text is:
// lines of words whose strokes are the contours of smooth noise. Glyphs of
// `glyph` rows (2 at least); the first word of the first line is never
// left out.
double Ink(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t seed, double glyph) {
    glyph = std::max(2.0, glyph);
    const int32_t lineHeight = std::max<int32_t>(6, static_cast<int32_t>(glyph * 2.2));
    const int32_t margin = width / 10, top = height / 8;
    if (x < margin || x >= width - margin || y < top || y >= height - top) return 0;
    const int32_t line = (y - top) / lineHeight, inLine = (y - top) % lineHeight;
    if (inLine >= static_cast<int32_t>(glyph)) return 0;
    if (line > 0 && Hash(static_cast<uint32_t>(line), seed) % 5 == 0) return 0;  // an empty line
    const int32_t word = static_cast<int32_t>((x - margin) / (glyph * 4));
    if ((line > 0 || word > 0) && Hash(static_cast<uint32_t>(word), static_cast<uint32_t>(line), seed) % 6 == 0) {
        return 0;  // a space
    }
    // Full ink where the noise is within 0.04 of 0.5, fading to paper at 0.09; the ramp between is
    // the anti-aliasing. The line number in the seed makes each line's marks differ.
    const double contour = std::fabs(ValueNoise(x, y, glyph * 0.45, seed + static_cast<uint32_t>(line)) - 0.5);
    return std::max(0.0, std::min(1.0, (0.09 - contour) / 0.05));
}

// Shared by the loops in Luma and Chroma, which must visit the same shapes in the same order for
// colours to fall on their fills.
constexpr uint32_t kCartoonShapes = 6;

}  // namespace

const char* ClipKindName(ClipKind kind) {
    switch (kind) {
    case ClipKind::Cartoon: return "cartoon";
    case ClipKind::Slide: return "slide";
    case ClipKind::ScreenRecording: return "screen-recording";
    case ClipKind::Letterbox: return "letterbox";
    case ClipKind::Pillarbox: return "pillarbox";
    case ClipKind::FadeFromBlack: return "fade-from-black";
    case ClipKind::TitleOnBlack: return "title-on-black";
    case ClipKind::Cut: return "cut";
    case ClipKind::Grain: return "grain";
    case ClipKind::InterlacedPan: return "interlaced-pan";
    case ClipKind::Smooth: return "smooth";
    case ClipKind::Pan: return "pan";
    case ClipKind::Flat: return "flat";
    case ClipKind::Noise: return "noise";
    case ClipKind::IdenticalHalves: return "identical-halves";
    case ClipKind::Stripes: return "stripes";
    }
    return "?";
}

// Lists the exceptions, so a new kind counts as structured unless it is added here.
bool HasStructure(ClipKind kind) {
    return kind != ClipKind::Flat && kind != ClipKind::Noise && kind != ClipKind::IdenticalHalves &&
           kind != ClipKind::Stripes;
}

std::vector<ClipKind> AllClipKinds() {
    std::vector<ClipKind> kinds;
    // Relies on the enumerators running from 0 without gaps and on Stripes being the last; a kind
    // placed after it would be left out.
    for (int k = 0; k <= static_cast<int>(ClipKind::Stripes); ++k) kinds.push_back(static_cast<ClipKind>(k));
    return kinds;
}

std::string RecipeText(const ClipRecipe& r) {
    // The longest name with the widest numbers takes 84 characters, so the text fits; snprintf
    // would cut it short rather than overrun.
    char text[96];
    std::snprintf(text, sizeof text, "%s %dx%d %lld frames seed %u", ClipKindName(r.kind), r.width, r.height,
                  static_cast<long long>(r.frames), r.seed);
    return text;
}

SyntheticClip::SyntheticClip(const ClipRecipe& recipe) : r_(recipe) {
    // A full luma plane and two quarter-size chroma planes: 64x48 is 3072 + 2 * 768 = 4608 bytes.
    // Width and height must be even for the planes to add up to this.
    frameBytes_ = int64_t{r_.width} * r_.height * 3 / 2;
    bytes_ = frameBytes_ * r_.frames;
    // The kind is mixed in, so recipes of two kinds with the same seed still get different
    // parameters. The second argument of each Hash below names one draw; changing one changes
    // every clip made from a given seed.
    const uint32_t s = Hash(r_.seed, static_cast<uint32_t>(r_.kind));
    // Speeds are in pixels a frame: -8 to 8 across and -2 to 2 down.
    speedX_ = (Unit(Hash(s, 1)) - 0.5) * 16;
    speedY_ = (Unit(Hash(s, 2)) - 0.5) * 4;
    scale_ = std::max(8.0, std::min(r_.width, r_.height) * (0.1 + 0.4 * Unit(Hash(s, 3))));
    detail_ = 2 + 6 * Unit(Hash(s, 4));
    contrast_ = 0.5 + 0.5 * Unit(Hash(s, 5));
    grain_ = 2 + 6 * Unit(Hash(s, 6));
    bar_ = 0.08 + 0.12 * Unit(Hash(s, 7));
    sceneSeed_ = Hash(s, 8);
    secondSeed_ = Hash(s, 9);
    // Keeps the two fields at least 3 pixels apart, so that the rows of a frame visibly comb.
    if (r_.kind == ClipKind::InterlacedPan && std::fabs(speedX_) < 3) speedX_ = speedX_ < 0 ? -3 : 3;
    fieldChroma_ = Hash(s, 10) % 2 == 0;
}

// Text of `glyph` rows on a page of the clip's size, or smaller where the
// page is too small to hold a line of them: a layout exported small is
// scaled down, text and all.
double SyntheticClip::PageGlyph(double glyph) const { return std::min(glyph, r_.height / 6.0); }

// A cartoon's shapes: ellipses, each moving its own way, filled flat.
double SyntheticClip::ShapeRadius(uint32_t k) const { return scale_ * (0.3 + Unit(Hash(sceneSeed_, k, 3))); }

// Stretches the vertical distance by 1 to 1.5 before measuring, so the points within ShapeRadius
// form an ellipse no taller than it is wide.
double SyntheticClip::ShapeDistance(uint32_t k, int64_t t, int32_t x, int32_t y) const {
    const double ft = static_cast<double>(t);
    // Odd shapes move at full speed, even ones at half speed the other way. Centres do not wrap,
    // so in a long clip shapes can drift out of the picture.
    const double cx = Unit(Hash(sceneSeed_, k, 1)) * r_.width + speedX_ * ft * (k % 2 ? 1 : -0.5);
    const double cy = Unit(Hash(sceneSeed_, k, 2)) * r_.height + speedY_ * ft;
    return std::hypot(x - cx, (y - cy) * (1 + 0.5 * Unit(Hash(sceneSeed_, k, 4))));
}

uint8_t SyntheticClip::Luma(int64_t t, int32_t x, int32_t y) const {
    const double ft = static_cast<double>(t);
    const auto scene = [&](double px, double py, uint32_t seed) {
        return 16 + 219 * contrast_ * Scene(px, py, scale_, detail_, seed);
    };
    switch (r_.kind) {
    case ClipKind::Pan:
        return Clamp(scene(x + speedX_ * ft, y + speedY_ * ft, sceneSeed_));
    case ClipKind::Grain: {
        // Two uniform draws less 1 lie between -1 and 1 and cluster near 0; the scaling makes that
        // at most 4.8 to 19.2 levels either way. The frame number in the hash gives new grain each
        // frame.
        const double g = (Unit(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(t) ^ sceneSeed_)) +
                          Unit(Hash(static_cast<uint32_t>(y), static_cast<uint32_t>(x), static_cast<uint32_t>(t) + 99)) - 1) *
                         grain_ * 2.4;
        return Clamp(scene(x + speedX_ * ft, y + speedY_ * ft, sceneSeed_) + g);
    }
    case ClipKind::InterlacedPan: {
        // Frame 3 has its even rows at time 6 and its odd rows at 7, and frame 4 goes on at 8, so
        // motion is even from field to field.
        const double field = 2 * ft + (y & 1);  // the odd rows a field later
        return Clamp(scene(x + speedX_ * field, y + speedY_ * 0.25 * field, sceneSeed_));
    }
    case ClipKind::Smooth: {
        const double u = static_cast<double>(x) / r_.width, v = static_cast<double>(y) / r_.height;
        // Stays within 20 to 240, so Clamp never flattens the gradient. The wave repeats about
        // every 100 frames.
        return Clamp(40 + 120 * u + 60 * v + 20 * std::sin(6.28 * (u * 1.5 + v + ft * 0.01)));
    }
    case ClipKind::Cartoon: {
        double level = 180 + 40 * std::sin(static_cast<double>(sceneSeed_ % 7));
        for (uint32_t k = 0; k < kCartoonShapes; ++k) {
            const double radius = ShapeRadius(k), d = ShapeDistance(k, t, x, y);
            // No break after a hit: later shapes cover earlier ones, and Chroma's loop does the
            // same.
            if (d < radius - 2.5) level = 40 + 180 * Unit(Hash(sceneSeed_, k, 5));
            else if (d < radius) level = 20;  // the outline
        }
        return Clamp(level);
    }
    case ClipKind::Slide:
        if (y < r_.height / 12) return 60;  // a title bar
        return Clamp(235 - 205 * Ink(x, y, r_.width, r_.height, sceneSeed_, PageGlyph(6 + detail_)));
    case ClipKind::ScreenRecording: {
        // % keeps the sign of its left side, so a pointer moving left or up gives a negative
        // place; the next test adds the size back. At width 100, -30 becomes 70. The pointer is
        // tested before the window so that it lies on top.
        const int32_t px = static_cast<int32_t>(r_.width / 2 + speedX_ * 4 * ft) % std::max(1, r_.width);
        const int32_t py = static_cast<int32_t>(r_.height / 2 + speedY_ * 4 * ft) % std::max(1, r_.height);
        if (std::abs(x - (px < 0 ? px + r_.width : px)) < 6 && std::abs(y - (py < 0 ? py + r_.height : py)) < 10) return 16;
        const bool inWindow = x > r_.width / 8 && x < r_.width * 7 / 8 && y > r_.height / 10;
        if (!inWindow) return 110;  // the desktop
        if (y < r_.height / 10 + 12) return 200;
        return Clamp(245 - 205 * Ink(x, y, r_.width, r_.height, sceneSeed_, PageGlyph(5 + detail_)));
    }
    case ClipKind::Letterbox: {
        // Chroma derives the same bar from bar_; the two must change together, or colour would
        // show in the black.
        const int32_t bar = static_cast<int32_t>(r_.height * bar_);
        if (y < bar || y >= r_.height - bar) return 16;
        return Clamp(scene(x + speedX_ * ft, y + speedY_ * ft, sceneSeed_));
    }
    case ClipKind::Pillarbox: {
        const int32_t bar = static_cast<int32_t>(r_.width * bar_);
        if (x < bar || x >= r_.width - bar) return 16;
        return Clamp(scene(x + speedX_ * ft, y + speedY_ * ft, sceneSeed_));
    }
    case ClipKind::FadeFromBlack: {
        // Ten frames run from 0.1 to 1.0, so the first is not quite black and the last is the full
        // picture. The floor of 2 leaves a one-frame clip half faded.
        const double alpha = std::min(1.0, (ft + 1) / std::max<double>(2, static_cast<double>(r_.frames)));
        return Clamp(16 + alpha * (scene(x + speedX_ * ft, y + speedY_ * ft, sceneSeed_) - 16));
    }
    case ClipKind::TitleOnBlack: {
        // One line of large letters across the middle fifth, at any size.
        const int32_t top = r_.height * 2 / 5 + 1, bottom = r_.height * 3 / 5;
        const bool inTitle = y >= top && y < bottom;
        return Clamp(inTitle ? 16 + 219 * Ink(x, y - top, r_.width, bottom - top, sceneSeed_, (bottom - top) * 0.6) : 16);
    }
    case ClipKind::Cut: {
        // Of 5 frames, 0 and 1 are the first shot and 2 to 4 the second. A one-frame clip shows
        // only the second.
        const bool second = t >= r_.frames / 2;
        return Clamp(scene(x + speedX_ * ft, y + speedY_ * ft, second ? secondSeed_ : sceneSeed_));
    }
    case ClipKind::Flat: return static_cast<uint8_t>(60 + sceneSeed_ % 120);
    case ClipKind::Noise: return 0;  // made byte by byte in ReadAt
    case ClipKind::IdenticalHalves: {
        const int32_t half = r_.width / 2;
        return Clamp(scene(x % half + speedX_ * ft, y + speedY_ * ft, sceneSeed_));
    }
    case ClipKind::Stripes:
        // Passing 0 for y makes every row the same.
        return Clamp(scene(x + speedX_ * ft, 0, sceneSeed_));
    }
    return 0;
}

uint8_t SyntheticClip::Chroma(int64_t t, int plane, int32_t x, int32_t y) const {
    // x, y are the chroma sample's; the picture is sampled at its 2x2 block.
    const int32_t lx = 2 * x, ly = 2 * y;
    const double ft = static_cast<double>(t);
    // Gives the two chroma planes different noise.
    const uint32_t seed = sceneSeed_ + static_cast<uint32_t>(plane) * 17;
    // Stays within 25 of neutral 128.
    const auto colour = [&](double px, double py, uint32_t s) { return 128 + 50 * (ValueNoise(px, py, scale_, s) - 0.5); };
    switch (r_.kind) {
    case ClipKind::Slide:
    case ClipKind::TitleOnBlack:
        return 128;
    case ClipKind::ScreenRecording:
        return ly < r_.height / 10 + 12 && ly > r_.height / 10 ? static_cast<uint8_t>(plane == 1 ? 160 : 110) : 128;
    case ClipKind::Cartoon: {
        double c = 128 + 30 * std::cos(static_cast<double>(seed % 11));
        for (uint32_t k = 0; k < kCartoonShapes; ++k) {
            // Takes the shape's place from luma coordinates, so both planes line up with the fill.
            // The outline is coloured too.
            if (ShapeDistance(k, t, lx, ly) < ShapeRadius(k)) {
                c = 128 + 90 * (Unit(Hash(seed, k, 6)) - 0.5);
            }
        }
        return Clamp(c);
    }
    case ClipKind::Letterbox: {
        const int32_t bar = static_cast<int32_t>(r_.height * bar_);
        if (ly < bar || ly >= r_.height - bar) return 128;
        // Inside the bars, goes on to the moving colour at the end of the function.
        break;
    }
    case ClipKind::Pillarbox: {
        const int32_t bar = static_cast<int32_t>(r_.width * bar_);
        if (lx < bar || lx >= r_.width - bar) return 128;
        break;
    }
    case ClipKind::FadeFromBlack: {
        // The same alpha as in Luma, here fading from neutral grey, so light and colour arrive
        // together.
        const double alpha = std::min(1.0, (ft + 1) / std::max<double>(2, static_cast<double>(r_.frames)));
        return Clamp(128 + alpha * (colour(lx + speedX_ * ft, ly + speedY_ * ft, seed) - 128));
    }
    case ClipKind::InterlacedPan: {
        // The plug-in makes each chroma row from both fields; other tools
        // interleave the chroma rows of the two fields as they do the luma.
        if (!fieldChroma_) return Clamp(colour(lx + speedX_ * 2 * ft, ly, seed));
        // Parity is that of the chroma row y; ly is always even and would put every row in the
        // first field.
        const double field = 2 * ft + (y & 1);
        return Clamp(colour(lx + speedX_ * field, ly + speedY_ * 0.25 * field, seed));
    }
    case ClipKind::Smooth: return Clamp(128 + (plane == 1 ? 30.0 : -20.0) * lx / r_.width);
    case ClipKind::Cut: return Clamp(colour(lx + speedX_ * ft, ly, t >= r_.frames / 2 ? secondSeed_ + plane : seed));
    case ClipKind::Flat: return 128;
    case ClipKind::IdenticalHalves: return Clamp(colour(lx % (r_.width / 2) + speedX_ * ft, ly, seed));
    case ClipKind::Stripes: return Clamp(colour(lx + speedX_ * ft, 0, seed));
    default: break;
    }
    return Clamp(colour(lx + speedX_ * ft, ly + speedY_ * ft, seed));
}

uint8_t SyntheticClip::Sample(int64_t frame, int plane, int32_t x, int32_t y) const {
    return plane == 0 ? Luma(frame, x, y) : Chroma(frame, plane, x, y);
}

bool SyntheticClip::ReadAt(int64_t offset, uint8_t* data, size_t bytes) {
    // A range that runs past either end is refused whole: nothing is written or counted.
    if (offset < 0 || offset + static_cast<int64_t>(bytes) > bytes_) return false;
    read_ += static_cast<int64_t>(bytes);
    const int64_t luma = int64_t{r_.width} * r_.height, chroma = luma / 4;
    for (size_t i = 0; i < bytes; ++i) {
        const int64_t at = offset + static_cast<int64_t>(i);
        if (r_.kind == ClipKind::Noise) {
            // Hashes the absolute offset, upper half included, so noise does not start over after
            // 4 GiB.
            data[i] = static_cast<uint8_t>(Hash(static_cast<uint32_t>(at), static_cast<uint32_t>(at >> 32), sceneSeed_));
            continue;
        }
        const int64_t frame = at / frameBytes_, inFrame = at % frameBytes_;
        if (inFrame < luma) {
            data[i] = Sample(frame, 0, static_cast<int32_t>(inFrame % r_.width), static_cast<int32_t>(inFrame / r_.width));
        } else {
            // In a 16x16 clip (256 luma bytes, 64 a chroma plane), offset 700 is byte 316 of frame
            // 1, so byte 60 of plane 1: x 4, y 7.
            const int64_t inChroma = inFrame - luma, plane = 1 + inChroma / chroma, c = inChroma % chroma;
            data[i] = Sample(frame, static_cast<int>(plane), static_cast<int32_t>(c % (r_.width / 2)),
                             static_cast<int32_t>(c / (r_.width / 2)));
        }
    }
    return true;
}

std::vector<uint8_t> SyntheticClip::Frame(int64_t index) {
    std::vector<uint8_t> planes(static_cast<size_t>(frameBytes_));
    // These bytes count in bytesRead too. An index outside the clip gives all zeros, as ReadAt
    // refuses it.
    ReadAt(index * frameBytes_, planes.data(), planes.size());
    return planes;
}

std::vector<ClipRecipe> RandomRecipes(uint32_t seed, size_t count) {
    const std::vector<ClipKind> kinds = AllClipKinds();
    const double shapes[] = {16.0 / 9, 4.0 / 3, 1, 9.0 / 16, 3.0 / 4, 2.39, 1.85, 5.0 / 4};
    std::vector<ClipRecipe> recipes;
    for (uint32_t k = 0; recipes.size() < count; ++k) {
        const uint32_t h = Hash(seed, k);
        ClipRecipe r;
        // Takes the kinds in turn, so a count of at least 16 covers them all.
        r.kind = kinds[k % kinds.size()];
        r.seed = Hash(h, 1);
        // Widths log-even from 16 to 8192; a shape of the common ones or any.
        const double width = 16 * std::pow(512.0, Unit(Hash(h, 2)));
        // One recipe in four gets a free shape from 0.4 to 2.6, the others a listed one.
        const double shape = Hash(h, 3) % 4 == 0 ? 0.4 + 2.2 * Unit(Hash(h, 4)) : shapes[Hash(h, 5) % 8];
        // Clearing the lowest bit keeps both sides even, as the halved chroma planes need. A width
        // of 1000 at 16:9 gives 1000x562, or 992x560 once cut to whole 16s.
        int32_t w = static_cast<int32_t>(width) & ~1, ht = static_cast<int32_t>(width / shape) & ~1;
        if (Hash(h, 6) % 2 == 0) {  // most exports are whole 16s
            w = std::max(16, w / 16 * 16);
            ht = std::max(16, ht / 16 * 16);
        }
        r.width = std::min(8192, std::max(16, w));
        // A tall shape at a large width can pass 8192; the height is then cut and the shape is no
        // longer the one drawn.
        r.height = std::min(8192, std::max(16, ht));
        // A multiple of 4 makes half the width even, so the chroma halves repeat exactly as the
        // luma halves do.
        if (r.kind == ClipKind::IdenticalHalves) r.width = std::max(32, r.width / 4 * 4);
        // Lengths are log-even: about half the clips are under 55 frames.
        r.frames = std::max<int64_t>(1, static_cast<int64_t>(std::pow(3000.0, Unit(Hash(h, 7)))));
        recipes.push_back(r);
    }
    return recipes;
}
