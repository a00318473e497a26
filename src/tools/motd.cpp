#include "tools/motd.h"

#include "core/prefs.h"
#include "dazuz/audio/bass/sound.h"
#include "tools/dlgs.h"

namespace tools::motd {

std::string webmotd;

void copmotd() {
  // No message (an offline start, an empty field) is nothing to show, and
  // must not make the remembered message look new next time.
  if (webmotd.empty() || webmotd == core::prefs::motdhash) return;
  dazuz::audio::bass::Sound cue;
  cue.load("newmotd.ogg");
  cue.play_wait();
  cue.close();
  tools::dlgs::dlg(webmotd);
  core::prefs::motdhash = webmotd;
}

}  // namespace tools::motd
