#pragma once
// The runs that draw: the game in a desktop window, and a picture of a run without one.

#include "app/GameRun.h"

/// Plays in a window of `options.windowWidth` x `options.windowHeight` on the real frame time
/// (capped at 0.1 s) until the window closes. Losing focus pauses the game and flushes the store.
/// With no display to open it on: one line naming the other ways to run, and exit 1.
int RunWindowed(const RunOptions& options);

/// Runs `options.frames` frames of the fixed frame time in an offscreen window of the window's
/// size, draws the last one and writes it to `options.screenshot` as a PNG. The same options give
/// the same bytes. Exit 1 when no picture can be drawn or written.
int RunScreenshot(const RunOptions& options);
