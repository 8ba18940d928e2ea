// Checks a screenshot of the store: not blank (many colours) and the balance drawn at the top
// centre: its dark rounded panel, and light text on it. Exit 0 when it passes; the reason otherwise.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

// The balance panel's colour in store.json (money.panelColor), as the screen shows it.
bool PanelPixel(const unsigned char* p) {
    return std::abs(p[0] - 31) < 12 && std::abs(p[1] - 38) < 12 && std::abs(p[2] - 66) < 14;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshot_check FILE.png\n");
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &w, &h, &channels, 3);
    if (!pixels) {
        std::fprintf(stderr, "screenshot_check: cannot read %s\n", argv[1]);
        return 1;
    }
    std::set<unsigned> colours;
    for (int i = 0; i < w * h; ++i) colours.insert(unsigned(pixels[i * 3]) << 16 | unsigned(pixels[i * 3 + 1]) << 8 | pixels[i * 3 + 2]);

    // The panel sits in the top band, centred; the canvas scales with the screen. Its rows are
    // found by their panel pixels, then the text is counted inside them.
    const int x0 = w / 2 - w / 6, x1 = w / 2 + w / 6;
    int panel = 0, light = 0, top = h, bottom = -1;
    for (int y = 0; y < h * 15 / 100; ++y)
        for (int x = x0; x < x1; ++x)
            if (PanelPixel(pixels + (y * w + x) * 3)) {
                ++panel;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    for (int y = top; y <= bottom; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = pixels + (y * w + x) * 3;
            if (p[0] >= 245 && p[1] >= 245 && p[2] >= 245) ++light;
        }
    stbi_image_free(pixels);
    const int band = (x1 - x0) * (h * 15 / 100);
    std::printf("%s: %dx%d, %zu colours, balance: %d panel and %d light pixels\n", argv[1], w, h, colours.size(), panel, light);
    if (colours.size() < 200) {
        std::fprintf(stderr, "screenshot_check: only %zu colours; the picture looks blank\n", colours.size());
        return 1;
    }
    if (panel < band / 10) {
        std::fprintf(stderr, "screenshot_check: no balance panel at the top centre\n");
        return 1;
    }
    if (light < 150) {
        std::fprintf(stderr, "screenshot_check: no readable balance on the panel\n");
        return 1;
    }
    return 0;
}
