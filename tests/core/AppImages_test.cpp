/*
 * Feeds one valid PNG and several unusable byte buffers through AppImages. Every case shares one
 * loop: a refused buffer must give null and leave a log line, while the accepted one goes on to
 * checks of the sprite's size, pivot, scale and colour.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/AppImages.h"
#include "engine/core/Log.h"

namespace {

// A 3 x 2 opaque red PNG.
const std::vector<std::uint8_t> kRedPng{
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x7e, 0x0b,
    0xf5, 0x0f, 0x5f, 0x26, 0x22, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

struct BytesCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool isImage;
};

TEST(AppImages, BytesToSpriteMakesAWholeTextureSpriteOrNothing) {
    // Keeps just the first 40 bytes, so the data starts as a real PNG but breaks off.
    std::vector<std::uint8_t> truncated(kRedPng.begin(), kRedPng.begin() + 40);
    const BytesCase cases[] = {
        {"png", kRedPng, true},
        {"empty", {}, false},
        {"garbage", {'h', 'e', 'l', 'l', 'o', 0, 1, 2, 3}, false},
        {"truncated png", truncated, false},
        {"jpeg header only", {0xff, 0xd8, 0xff, 0xe0, 0, 0x10}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a line logged for one buffer cannot satisfy the check
        // for the next.
        engine::CapturedLog log;
        const auto sprite = AppImages::BytesToSprite(c.bytes);
        // Must be an ASSERT, since the checks further down dereference the sprite.
        ASSERT_EQ(sprite != nullptr, c.isImage);
        if (!c.isImage) {
            EXPECT_EQ(AppImages::BytesToTexture2D(c.bytes), nullptr);
            EXPECT_FALSE(log.lines().empty()) << "a refusal is logged";
            continue;
        }
        EXPECT_EQ(sprite->rect(), (engine::RectI{0, 0, 3, 2}));
        EXPECT_EQ(sprite->texture()->width(), 3);
        EXPECT_EQ(sprite->texture()->height(), 2);
        EXPECT_EQ(sprite->pivot(), (engine::Vec2{0.5f, 0.5f}));
        EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100.0f);
        // Pixel (2, 1) is the last column and row of a 3 x 2 image counted from zero.
        EXPECT_EQ(sprite->texture()->pixel(2, 1), (engine::Color{1, 0, 0, 1}));
    }
}

}  // namespace
