// Checks a screenshot of the store: not blank (many colours) and the balance drawn at the top
// centre, light text with its dark outline. Exit 0 when it passes; the reason otherwise.
#include <cstdio>
#include <set>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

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

    // The balance sits in the top band, centred; the canvas scales with the screen.
    int light = 0, dark = 0;
    for (int y = 0; y < h * 15 / 100; ++y)
        for (int x = w / 2 - w / 8; x < w / 2 + w / 8; ++x) {
            const unsigned char* p = pixels + (y * w + x) * 3;
            if (p[0] >= 250 && p[1] >= 250 && p[2] >= 250) ++light;
            if (p[0] < 60 && p[1] < 60 && p[2] < 70) ++dark;
        }
    stbi_image_free(pixels);
    std::printf("%s: %dx%d, %zu colours, balance: %d light and %d dark pixels\n", argv[1], w, h, colours.size(), light, dark);
    if (colours.size() < 200) {
        std::fprintf(stderr, "screenshot_check: only %zu colours; the picture looks blank\n", colours.size());
        return 1;
    }
    if (light < 60 || dark < 60) {
        std::fprintf(stderr, "screenshot_check: no balance text at the top centre\n");
        return 1;
    }
    return 0;
}
