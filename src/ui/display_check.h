#pragma once

// Whether the toolkit has somewhere to show the window: an X or Wayland
// display, or a platform named outright (such as offscreen).
bool HasDisplay();

inline constexpr char kNoDisplayMessage[] = "tallyra: no display: start it from a desktop session, or under Xvfb";
