// The probe over a corpus of made-up clips: `probe_corpus SEED COUNT` draws
// COUNT recipes from SEED, probes each, and prints one line a clip and the
// table of outcomes by kind of picture. Exit 1 when any clip is said sure
// and wrong.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "tests/support/synthetic_clips.h"
#include "tools/zarvo-host/probe/frame_size_probe.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: probe_corpus SEED COUNT [--quiet]\n");
        // Apart from 1, which stands for a wrong answer.
        return 2;
    }
    const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const size_t count = std::strtoul(argv[2], nullptr, 10);
    const bool quiet = argc > 3;
    // Each clip counts once as right, cannot or wrong; cannotTrueFirst is a part of cannot, not a
    // fourth outcome.
    struct Tally { int right = 0, cannot = 0, cannotTrueFirst = 0, wrong = 0; };
    std::map<std::string, Tally> byKind;
    Tally structured, degenerate;
    int64_t mostRead = 0;
    double slowest = 0;
    for (const ClipRecipe& recipe : RandomRecipes(seed, count)) {
        SyntheticClip clip(recipe);
        // Started once the clip is set up, so the time covers the probe and the reads it makes.
        const auto start = std::chrono::steady_clock::now();
        const SizeProbe probe = ProbeFrameSize(clip, "clip.zarvo");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        slowest = std::max(slowest, seconds);
        mostRead = std::max(mostRead, clip.bytesRead());
        const bool sure = probe.verdict == SizeProbe::Verdict::Sure;
        // The empty check must come first, as a probe may list no candidates.
        const bool first = !probe.candidates.empty() && probe.candidates[0].width == recipe.width &&
                           probe.candidates[0].height == recipe.height;
        Tally& kind = byKind[ClipKindName(recipe.kind)];
        Tally& all = HasStructure(recipe.kind) ? structured : degenerate;
        const char* outcome = sure ? (first ? "right" : "WRONG") : first ? "cannot tell (true first)" : "cannot tell";
        // One clip goes into two tallies, its kind's and its group's, so the two groups together
        // add up to the whole corpus.
        for (Tally* t : {&kind, &all}) {
            if (sure && first) ++t->right;
            if (sure && !first) ++t->wrong;
            if (!sure) ++t->cannot;
            if (!sure && first) ++t->cannotTrueFirst;
        }
        // Quiet drops only the clips told surely and rightly; the rest are still printed.
        if (!quiet || !sure || !first) {
            // The shift rounds down to whole MiB: 1382400 bytes show as 1.
            std::printf("%-48s %-26s %6.2fs %5lld MiB  %s\n", RecipeText(recipe).c_str(), outcome, seconds,
                        static_cast<long long>(clip.bytesRead() >> 20), probe.why.c_str());
        }
    }
    std::printf("\n%-18s %6s %12s %12s %6s\n", "kind", "right", "cannot tell", "(true first)", "wrong");
    for (const auto& [name, t] : byKind) {
        std::printf("%-18s %6d %12d %12d %6d\n", name.c_str(), t.right, t.cannot, t.cannotTrueFirst, t.wrong);
    }
    // The first pair names its type so that the list has one; the second pair's braces take it
    // from there.
    for (const auto& [name, t] : {std::pair<const char*, Tally>{"with structure", structured}, {"degenerate", degenerate}}) {
        std::printf("%-18s %6d %12d %12d %6d\n", name, t.right, t.cannot, t.cannotTrueFirst, t.wrong);
    }
    std::printf("most read: %lld MiB; slowest: %.2f s\n", static_cast<long long>(mostRead >> 20), slowest);
    // Clips that could not be told do not fail the run, however many. The two groups suffice here,
    // since each clip is in one of them.
    const bool ok = structured.wrong == 0 && degenerate.wrong == 0;
    return ok ? 0 : 1;
}
