/*
 * Start-up is split three ways. prepare loads the shared state, dialog audio and speech and checks
 * the box toolkit, writing any failure to the given stream. run opens the pack and takes the
 * player from the preferences to the main menu. guarded wraps a body so that any failure becomes
 * an exit status, reported on stderr, in a log file and in a box. failure_report builds that
 * report from the exception being handled and replaces both the pack and save keys with "<key>".
 */
#include "core/main.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <typeinfo>

#include "core/achievement.h"
#include "core/globals.h"
#include "core/menus.h"
#include "core/prefs.h"
#include "core/shop.h"
#include "core/update_checker.h"
#include "dazuz/dazuz.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "speech/auto_.h"
#include "tools/boxes.h"
#include "tools/dlgs.h"
#include "tools/functions.h"
#include "tools/motd.h"

namespace core::main {

int prepare(std::ostream& err) {
  try {
    globals::load();
    tools::dlgs::dlgaudio();
    speech::auto_::v();
    // The check fills cause only for the one line written here; the full failure report is used
    // only for thrown exceptions.
    if (std::string cause; !tools::toolkit_available(&cause)) {
      err << tools::no_boxes_line(cause) << std::endl;
      return 1;
    }
    globals::compiled = false;
  } catch (...) {
    // Called inside the catch, failure_report can rethrow the current exception to learn its kind.
    err << failure_report() << std::flush;
    return 1;
  }
  return 0;
}

void run(const std::string& p) {
  // The pack is set before the first sound of the run, the logo and dialog cues included, so those
  // loads search it first.
  globals::set_sound_location(p.empty() ? "sounds.dat" : p + "/sounds.dat", platform::settings::pack_key());
  // A save that cannot be loaded stops the game before the player is greeted.
  prefs::check_save_file();
  dazuz::show_window("Brisvane Dorrelay! " + globals::version);
  prefs::load_prefs();
  if (prefs::playlogo == 1) tools::dlgs::dlg_play("logo.ogg");
  // The stored rate is applied only on Darwin, after load_prefs has read it.
  if (platform::platform_name() == "Darwin") speech::auto_::v().set_rate(prefs::mcrate);
  shop::open();
  update_checker::CheckForUpdates();
  tools::motd::copmotd();
  // A cancelled prompt leaves no name at all, which is never asked for again.
  while (prefs::name && prefs::name->empty()) {
    prefs::name = tools::InputBox("Name", "Please enter your display name you wish to use when posting to the scoreboard");
  }
  if (prefs::firsttime == 1) {
    prefs::firsttime = 0;
    tools::dlgs::dlg(
        "Welcome to Brisvane Dorrelay! If you haven't read the manual yet, I would strongly recommend you do. The main "
        "objective of the game is to avoid hazards(holes on the ground), moving blades, and other barriers. There is "
        "also a tutorial you can check out to get you started with the game");
  }
  achievement::unlock_achievement("Another download",
                                  "Hi. I see you downloaded Brisvane Dorrelay. I hope you like the game. I'll give you "
                                  "this achievement as me giving something back for deciding to play the game",
                                  "Yet another download to your games collection");
  if (globals::is_beta) {
    tools::dlgs::extended_dialogs("warning\r\nYou are testing a build of Brisvane Dorrelay, version " +
                                  globals::version + " private beta " + std::to_string(globals::beta_num) +
                                  ". It may contain bugs and untested code\r\nBy playing this beta build of the game "
                                  "you agree that you will not share any information about this pre-released software");
  }
  menus::show_screens({menus::mainmenu});
}

namespace {

std::string demangled(const char* name) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. On failure the
  // status is nonzero and the raw name is returned.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? out.get() : name;
}

void blank_out(std::string& text, const std::string& secret) {
  // An empty secret would match at every position, so it is skipped.
  if (secret.empty()) return;
  for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
    text.replace(at, secret.size(), "<key>");
  }
}

// The log's folder is made when missing; false when the log could not be
// written whole.
bool write_log(const std::string& report) {
  const std::filesystem::path folder = tools::get_documents_folder();
  std::error_code ec;
  // The error code absorbs a failure to make the folder; the open below then fails, and the
  // stream's state reports it.
  std::filesystem::create_directories(folder, ec);
  std::ofstream log(folder / "bd_errors.log", std::ios::trunc);
  log << report;
  log.close();
  // close flushes the file, so checking the stream afterwards covers both the write and the flush.
  return static_cast<bool>(log);
}

}  // namespace

std::string failure_report() {
  // The type is taken before the rethrow, so the report names the thrown type even when it is not
  // a std::exception.
  const std::type_info* kind = abi::__cxa_current_exception_type();
  std::string message;
  try {
    // Rethrowing sorts the failure by kind: bad_alloc gets a fixed message, other std::exceptions
    // their what(), and anything else no message.
    throw;
  } catch (const std::bad_alloc&) {
    message = "out of memory: the computer could not give the game the memory it asked for";
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  // For example, std::runtime_error("bad") gives "\nstd::runtime_error: bad\n".
  std::string report = "\n" + (kind ? demangled(kind->name()) : std::string("unknown failure"));
  if (!message.empty()) report += ": " + message;
  report += "\n";
  // The keys are blanked after the report is built, so a key carried inside what() is hidden too.
  blank_out(report, platform::settings::pack_key());
  blank_out(report, platform::settings::save_key());
  return report;
}

int guarded(const std::function<void()>& body) {
  try {
    body();
    return 0;
  } catch (const platform::ProcessEnded& end) {
    return end.status;
  } catch (...) {
    const std::string report = failure_report();
    std::cerr << report << std::flush;
    // The log is written before the box, so the report is on disk even if the box never returns.
    if (!write_log(report)) std::cerr << "The error log could not be written." << std::endl;
    try {
      tools::MessageBox("error",
                        "There was an error in the application that prevented the code from correctly running. "
                        "Please send bd_errors.log(found in your documents folder) to Tavek at " +
                            platform::settings::contact_address());
    } catch (const platform::ProcessEnded&) {
      // The box could not start, or the program was asked to end while it
      // waited: either way the report stands.
    } catch (...) {
      std::cerr << "The error box could not be shown." << std::endl;
    }
    return 1;
  }
}

}  // namespace core::main
