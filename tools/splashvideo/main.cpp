// splashvideo: makes content/video/splash.mp4, the first launch's splash, from the game's art.
//   splashvideo CONTENT_DIR OUTPUT.mp4
#include <cstdio>
#include <exception>

#include "Encoder.h"
#include "SplashScene.h"

// Exits with 2 for a wrong argument count, 1 for an exception and 0 on success, so a calling
// script can tell the cases apart.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: splashvideo CONTENT_DIR OUTPUT.mp4\n");
        return 2;
    }
    try {
        const splashvideo::SplashScene scene(argv[1]);
        // Made after the scene, so missing art throws before the encoder is handed the output
        // path.
        splashvideo::Encoder encoder(argv[2], splashvideo::SplashScene::kWidth, splashvideo::SplashScene::kHeight,
                                     splashvideo::SplashScene::kFramesPerSecond);
        // Frames go in by index, 0 to 79.
        for (int i = 0; i < splashvideo::SplashScene::kFrames; ++i) encoder.add(scene.frame(i));
        encoder.finish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "splashvideo: %s\n", e.what());
        return 1;
    }
    std::printf("splashvideo: wrote %s\n", argv[2]);
    return 0;
}
