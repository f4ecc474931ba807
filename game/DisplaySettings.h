#pragma once

#include "game/records/DisplayData.h"

/// Whether the player asked for less motion: no camera shake and no hit flashes ("fx_hit").
/// False without a game manager.
bool motionReduced();

/// Keeps the display choices in their record ("display_data") and puts the fullscreen one
/// on the window. Held by the game manager; loaded with the other records on its first frame.
class DisplaySettings {
public:
    /// Reads the stored choices; a stored fullscreen is put on the window at once (a window
    /// already fullscreen, from the command line, stays so).
    void load();
    const DisplayData& data() const { return data_; }
    bool reduceMotion() const { return data_.reduceMotion; }
    bool fullscreen() const { return data_.fullscreen; }

    /// Each keeps the choice at once and, for fullscreen, puts it on the window.
    void setFullscreen(bool on);
    void setReduceMotion(bool on);

private:
    void save() const;

    DisplayData data_;
};
