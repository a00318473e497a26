// A download the player follows by ear: the file is fetched on the
// downloader's worker while the main thread waits in a loop that keeps the
// window alive, plays a progress tone whose pitch rises with the percentage
// and says the percentage on Space. A successful download ends the program
// (after a completion box); a failed one is reported and the wait returns.
#pragma once

#include <string>

#include "core/downloader.h"
#include "dazuz/audio/backend.h"

namespace core::dl_file {

// The progress tone's sound, a sound of the running back-end made on first
// use; each dl_file loads "progress.ogg" into it.
dazuz::audio::AnySound& percent_sound();
// Drops percent_sound (tests; before the engine stops).
void reset();

// The completion callback handed to the downloader: the wait polls instead.
void func_done();
// The tone's pitch for a percentage: twice it (50 percent: the tone's own rate).
double sound_percent(double pitch);

// Fetches remote_filename into local_filename, saying `say` first unless
// quiet, and waits with dl_handler. Ends the program once the download has
// succeeded; returns after a failure has been shown.
void dl_file(const std::string& remote_filename, const std::string& local_filename, bool quiet = false,
             const std::string& say = "Downloading. Press space for percentage",
             const std::string& finished = "Download complete");

// One pass of the wait for `handle`, about a millisecond long: pumps the
// events; while the percentage is above 0, plays the tone at its pitch (kept
// within the rates the audio layer plays); on Space says the percentage
// rounded ("0 percent" before any data, "164.0 percent"). Once the download
// has succeeded: the box "Complete" with completed_message (unless q or the
// message is empty), then the end of the program. Once it has failed (the
// handle holds an error): the error shown with dlg, and false. True while
// the wait goes on.
bool dl_handler(downloader::Downloader& handle, const std::string& completed_message = "", bool q = false);

}  // namespace core::dl_file
