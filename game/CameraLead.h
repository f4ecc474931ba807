#pragma once

#include "engine/math/Vec.h"

/// How far the camera leads the runner on a screen of `screen` pixels: Cfg::cameraPosition.x,
/// less on a screen too narrow to show the chaser behind the runner with that lead (4:3, say),
/// never below 0. What the camera shows never steers the run.
float cameraLeadFor(engine::Vec2 screen);
