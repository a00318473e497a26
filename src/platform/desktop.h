// Desktop services: the system clipboard and the default web browser (through
// SDL, made on first use), and the user's home folder. The clipboard and the
// browser each sit behind a small interface so tests can put a recording
// stand-in in their place.
#pragma once

#include <memory>
#include <string>

namespace platform::desktop {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // False when the clipboard cannot be reached.
  virtual bool set_text(const std::string& text) = 0;
  // "" when the clipboard holds no text or cannot be reached.
  virtual std::string get_text() = 0;
};

class Browser {
 public:
  virtual ~Browser() = default;
  // Opens the address in the user's default browser (never through a shell);
  // false when that could not be started.
  virtual bool open_url(const std::string& url) = 0;
};

// The process-wide ones. Setting nullptr puts the system's back.
Clipboard& clipboard();
void set_clipboard(std::shared_ptr<Clipboard> c);
Browser& browser();
void set_browser(std::shared_ptr<Browser> b);
// Both back to the system's.
void reset_desktop();

// The user's home folder: $HOME, else the password database's entry, else "~".
std::string home_folder();

}  // namespace platform::desktop
