// Raw 4:2:0 clips made up as they are read, of the kinds editors export:
// any size and length, since only the bytes asked for are ever made. A
// clip is a recipe (kind, size, frames, seed); each kind is a picture
// function of the frame, the plane and the sample's place.
#ifndef ZARVO_TESTS_SUPPORT_SYNTHETIC_CLIPS_H
#define ZARVO_TESTS_SUPPORT_SYNTHETIC_CLIPS_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/zarvo-host/probe/byte_windows.h"

enum class ClipKind {
    // Pictures with structure.
    Cartoon,        // flat fills with dark outlines, moving
    Slide,          // text on white, the same picture every frame
    ScreenRecording,// windows and text, a pointer moving
    Letterbox,      // a film with black bars above and below
    Pillarbox,      // a film with black bars left and right
    FadeFromBlack,
    TitleOnBlack,   // a still title card
    Cut,            // two shots, one after the other
    Grain,          // a camera pan under film grain
    InterlacedPan,  // two fields a frame, the picture moving between them;
                    // half of them with chroma rows of one field each
    Smooth,         // gradients and slow waves
    Pan,            // a camera moving over a detailed scene
    // Pictures whose bytes cannot settle the size.
    Flat,
    Noise,
    IdenticalHalves,  // one picture twice side by side
    Stripes,          // rows that never change down the picture
};

const char* ClipKindName(ClipKind kind);
bool HasStructure(ClipKind kind);
std::vector<ClipKind> AllClipKinds();

struct ClipRecipe {
    ClipKind kind;
    int32_t width, height;
    int64_t frames;
    uint32_t seed;
};

std::string RecipeText(const ClipRecipe& recipe);

class SyntheticClip : public ByteWindows {
public:
    explicit SyntheticClip(const ClipRecipe& recipe);
    int64_t size() const override { return bytes_; }
    bool ReadAt(int64_t offset, uint8_t* data, size_t bytes) override;
    int64_t bytesRead() const { return read_; }

    // The planes of one frame, for tests that write a clip to a file.
    std::vector<uint8_t> Frame(int64_t index);

private:
    uint8_t Sample(int64_t frame, int plane, int32_t x, int32_t y) const;
    uint8_t Luma(int64_t t, int32_t x, int32_t y) const;
    uint8_t Chroma(int64_t t, int plane, int32_t x, int32_t y) const;
    double PageGlyph(double glyph) const;
    double ShapeRadius(uint32_t k) const;
    double ShapeDistance(uint32_t k, int64_t t, int32_t x, int32_t y) const;

    ClipRecipe r_;
    int64_t frameBytes_, bytes_, read_ = 0;
    // The recipe's own parameters, drawn from its seed.
    double speedX_, speedY_, scale_, detail_, contrast_, grain_, bar_;
    uint32_t sceneSeed_, secondSeed_;
    bool fieldChroma_;  // an interlaced pan's chroma rows one field each
};

// Recipes of every kind at random sizes (16 to 8192, portrait ones among
// them) and lengths (1 to 3000 frames), drawn from `seed`: `count` of them.
std::vector<ClipRecipe> RandomRecipes(uint32_t seed, size_t count);

#endif
