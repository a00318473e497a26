// The preferences: everything the player changes that must outlast the
// process, as module variables that the rest of the game reads and writes
// directly. load_prefs copies the save file's values into them once at
// start-up; save_prefs writes every one of them back. The file is the
// encrypted save-data store ".dodero.DovevidEzezav" in the per-user folder
// "Skelvanto" (its place per system: savepath()).
#pragma once

#include <optional>
#include <string>

#include "tools/savedata.h"

namespace core::prefs {

// The preferences, at their defaults until load_prefs.
extern long long playlogo;        // 1: the logo plays at start-up
extern long long mcrate;          // macOS speech rate, words per minute (250)
extern long long showruns;        // 1: the main menu tells the run count
extern long long firsttime;       // 1: the first-run welcome is still due
extern long long coins;           // the coin balance
extern long long scoreposts;      // scores posted so far
extern long long numberofscores;  // scoreboard entries to fetch (10)
// The display name; no value once the player cancelled the name prompt.
extern std::optional<std::string> name;
extern std::string motdhash;      // the whole text of the last message of the day shown
extern std::string achievements;  // the achievement records, kept for the achievement module
extern long long mmv;             // menu music volume in dB (0 full)
// The range Page Up and Page Down keep the menu music in; a stored mmv
// outside it is brought to the nearer end when loaded.
inline constexpr long long mmv_highest = 0, mmv_lowest = -20;
extern std::string ttsvoice;      // written, never loaded: always ""

// The save file's folder, worked out (and made, with its parents) on first
// use: Windows: the roaming application-data folder joined with "Skelvanto";
// macOS: ~/Library/Application Support/Skelvanto; elsewhere ~/.Skelvanto.
// A folder that cannot be made is an OSError.
const std::string& savepath();
// The one store: savepath() + "/.dodero.DovevidEzezav" under the save key.
// Made on first use; reads nothing.
tools::savedata& sd();

// Reads the save file (none: every preference keeps its value) and takes
// each stored preference: mcrate only within 50..600 (else the default), mmv
// brought into mmv_lowest..mmv_highest. A file that cannot be read is an
// OSError; one that does not decode, or that holds a preference of the wrong
// kind (a text for a number, a number or no value for a text; the name may
// be no value), is a tools::DeserialisationError naming the file, thrown
// before any preference or the store's map changes. A number of another kind
// that is a whole number exactly (a truth value, a floating-point number with
// nothing after the point, within 64 bits) is taken as that whole number.
void load_prefs();
// The checks load_prefs makes before it reads, for start-up to make before
// anything is shown: something other than a regular file at the save file's
// place is an OSError naming it, a file too large to be a save the damaged
// file's error. Reads nothing.
void check_save_file();
// Puts every preference into the store (keys already there keep their place,
// other keys stay as loaded) and writes the whole store over the save file.
void save_prefs();

// Adds amount to coins, held at the 64-bit limits instead of wrapping round:
// a balance near either end stays a balance, never one of the other sign.
void add_coins(long long amount);

// Every preference back to its default; savepath and the store forgotten, so
// the next use works them out again (tests).
void reset();

}  // namespace core::prefs
