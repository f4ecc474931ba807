// The splash as authored in content/templates/ui/UISplash.json, with the shipped video.
#include <gtest/gtest.h>

#include <cmath>

#include "IntroScreenFixture.h"

namespace {

using intro_screen_test::IntroScreenFixture;

TEST_F(IntroScreenFixture, TheSplashShowsItsNextButtonWhenTheVideoHasPlayed) {
    UISplash::show();
    UISplash* const splash = UISplash::Instance();
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(splash->btnNext && splash->videoPlayer);
    const double length = splash->videoPlayer->lengthSeconds();
    EXPECT_GE(length, 3.0);
    EXPECT_LE(length, 4.0);
    EXPECT_FALSE(splash->btnNext->gameObject().activeSelf());

    const int due = static_cast<int>(std::ceil(length * 60.0));  // frames of game time
    steps(due - 2);
    EXPECT_FALSE(splash->btnNext->gameObject().activeSelf());
    EXPECT_TRUE(splash->videoPlayer->isPlaying());
    EXPECT_GT(splash->videoPlayer->framesShown(), 60) << "the video plays by itself";
    steps(3);
    EXPECT_TRUE(splash->btnNext->gameObject().activeSelf());

    // With no game manager the next button still leaves the splash.
    splash->btnNext->click();
    EXPECT_TRUE(manager->openDialogClasses().empty());
    steps(1);
    EXPECT_EQ(UISplash::Instance(), nullptr);
    EXPECT_EQ(UIIntro::Instance(), nullptr) << "no game manager: no run is prepared";
}

}  // namespace
