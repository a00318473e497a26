// The frame's steps, by the file that holds them (movement.cpp, keys.cpp,
// spawns.cpp); gameloop in frame.cpp runs them in order.
#pragma once

namespace core::game::steps {

// spawns.cpp
void random_hazard();  // the hazard hole on a fresh random threshold, every run
void timed_spawns();   // blade, door, horse, boulder, bomb, item, wall; normal runs only

// movement.cpp
void fall_start();
void fall_progress();
void duck_end();
void pace_rise();
void duck_start();  // Down held
void jump_start();  // Up pressed
void jump_progress();
void mousetrap_release();
void walking_step();

// keys.cpp
void action_keys();  // Left, Space, Right, Return, Tab, F, Down, Up
void info_keys();    // T, P, C, F1, F2, F3, S: paused or not

}  // namespace core::game::steps
