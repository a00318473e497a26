// The start-up check with the maker's server: how many times the game has run
// on this kind of system, the newest version and the message of the day.
// When a newer version is offered, Windows downloads it and the program ends;
// every other system offers to copy the download's address, then the program
// ends without saving.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/http.h"

namespace core::update_checker {

// The run count and newest version of the last check that got a whole reply
// (0 and "" before one).
extern std::int64_t runs;
extern std::string newver;

// Time-outs of the request: 5 s to connect, 5 s of silence while the reply
// comes, 15 s in all. Tests shorten them.
extern platform::http::timeouts check_timeouts;
// runs, newver and the time-outs back to their starting values (tests).
void reset();

// The fields of a reply "<whole number>||<version>||<message>" (more fields
// are ignored), or nothing when the body is not one.
struct reply_fields {
  std::int64_t runs = 0;
  std::string newver;
  std::string motd;
};
std::optional<reply_fields> read_reply(const std::string& body);

// Asks <server>/games.php?game=Brisvane&platform=<system name> (the reply's
// status is not looked at). No reply at all: returns at once, nothing said or
// changed. A body that is not "<whole number>||<version>||<message>" (more
// fields are ignored): the "Could not connect" dialog with the body (at most
// its first 200 characters), nothing changed. Otherwise stores runs, newver and the message of the day; with
// clear_motd shows the message (copmotd) before anything else; then, when
// newver is greater than the running version in plain text order, offers
// the update as described above.
void CheckForUpdates(bool clear_motd = false);

}  // namespace core::update_checker
