// Live controller input from the desktop, through SDL2: the keyboard and the mouse play a remote
// with its nunchuk on channel 0, and game controllers (SDL's game-controller mapping) play the
// remotes of channels 0 to 3, the first one together with the keyboard. Rumble requests reach
// the controllers that have a motor. For the launcher and the window's event loop; engine code
// never includes this header.
//
// Wiring: PADHostInputInit once the window's SDL is up (it starts SDL's game-controller
// subsystem itself), every SDL event to PADHostInputHandleEvent, PADHostInputShut at the end.
// The live state is turned into samples when the program reads the remotes, so nothing has to
// run per frame; a loaded input script takes precedence over live input.
//
// Default key map (settings file lines "key.<CONTROL> = <key>[, <key>...]" replace an entry;
// key names are SDL's, e.g. "Space", "Left Shift", "Keypad +", plus MouseLeft, MouseRight,
// MouseMiddle):
//   A            Space, MouseLeft          B       Left Shift, MouseRight
//   1            1                         2       2
//   PLUS         =, Keypad +               MINUS   -, Keypad -
//   HOME         Home, H
//   UP DOWN LEFT RIGHT   the arrow keys    (the remote's cross)
//   C            C                         Z       Z
//   STICK_UP STICK_DOWN STICK_LEFT STICK_RIGHT   W, S, A, D   (the nunchuk's stick)
//   SHAKE        F    shakes the remote while held (acceleration pulses every other frame)
//   NSHAKE       G    shakes the nunchuk
//   SWING        R    swings the remote sideways
//   STROKE       E    one peeling stroke a press (the gestures of PADHost.h, played from the
//   CHOP         Q    one chop a press        next frame read; one gesture at a time)
//   FLIP         X    one flip a press
//   TILT_LEFT TILT_RIGHT TILT_UP TILT_DOWN   J, L, I, K: while held the remote rolls (left,
//                right) or pitches (up, down) 3 degrees a frame up to 60; released, it goes
//                back to level at the same rate (its acceleration reads that gravity)
// The mouse is the pointer while it is over the picture's 4:3 rectangle (the window letterboxes
// or pillarboxes it), -1..1 across that rectangle; over a bar or outside the window: no pointer.
// A game controller with an accelerometer (SDL's sensors) gives the remote of its channel that
// acceleration: SDL's (x right, y up, z toward the player) in m/s² become (x, -y, -z) / 9.80665,
// so a controller lying still reads about (0, -1, 0); the tilt and gesture keys override it on
// channel 0.
// Game controllers: A, B, X = 1, Y = 2, Start = PLUS, Back = MINUS, Guide = HOME, the pad = the
// cross, left shoulder = Z, right shoulder = C, left stick = nunchuk stick, right stick = pointer
// (valid while pushed), left trigger = SHAKE, right trigger = SWING.
// Without any event a remote with its nunchuk lies still on channel 0: gravity on both, the
// stick centred, the pointer off screen.
#pragma once

#include <cstdint>
#include <string>

union SDL_Event;

// Starts live input (game controllers, the sample provider). False when SDL's game-controller
// subsystem cannot start; keyboard and mouse then still work.
bool PADHostInputInit();
void PADHostInputShut();
// Feeds one event: keys, mouse motion and buttons, window enter/leave/focus/size, game
// controllers added or removed, their buttons and axes. Other events are ignored.
void PADHostInputHandleEvent(const SDL_Event& event);
// The window's drawable size in the mouse's coordinates (also taken from size events).
void PADHostInputSetWindowSize(int width, int height);

// Parses the "key.<CONTROL> = ..." lines of a settings text (other lines are skipped) into the
// key map. On an unknown control or key answers false with a message naming the line, and the
// key map is unchanged.
bool PADHostInputParseKeyMap(const std::string& text, std::string& error);
// Back to the default key map, no keys held, no controllers.
void PADHostInputReset();

// A game controller seen by its SDL instance id, without opening a device (tests). Slot 0-3.
void PADHostInputAttachController(int slot, int32_t instanceId);
