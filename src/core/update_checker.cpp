/*
 * CheckForUpdates sends one GET through tools::wait_for_request and parses the body with
 * read_reply. A usable reply fills the shared runs, newver and message of the day. A newer version
 * then leads to offer_the_update. The time-outs are read from check_timeouts once per call, and
 * reset restores them together with runs and newver.
 */
#include "core/update_checker.h"

#include "core/dl_file.h"
#include "core/globals.h"
#include "core/menustuff.h"
#include "dazuz/utils/number_to_words.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/utf8.h"
#include "tools/dlgs.h"
#include "tools/functions.h"
#include "tools/motd.h"

namespace core::update_checker {

std::int64_t runs = 0;
std::string newver;
platform::http::timeouts check_timeouts{5, 5, 15};

void reset() {
  runs = 0;
  newver.clear();
  check_timeouts = {5, 5, 15};
}

namespace {

void offer_the_update() {
  using tools::dlgs::dlg;
  dlg("There is an update available. Brisvane Dorrelay version " + newver +
      " is ready to be downloaded and installed. Press enter to download the update");
  // Only Windows downloads here and then returns without ending the program. Darwin is given the
  // .dmg address and any other system the .zip address; both see the unsupported dialog, may copy
  // the link, then the program ends.
  const std::string& system = platform::platform_name();
  const std::string file = system == "Darwin" ? "brisvane_mac.dmg" : "brisvane_win.zip";
  const std::string address = platform::settings::server_base_url() + "/downloads/" + file;
  if (system == "Windows") {
    core::dl_file::dl_file(address, "brisvane_win.zip", false,
                           "Downloading brisvane version " + newver + ", please wait. Press space for percentage",
                           "Update downloaded. To apply the update, extract " + file + " located in" +
                               " this directory");
    return;
  }
  dlg("Sorry, downloads to your platform are not supported yet");
  if (core::menustuff::yes_no("Copy download link to clipboard?", "yes", "no", false) == 1) {
    tools::clipboard_copy_text(address);
    dlg("Link copied");
  }
  dlg("The game will now exit");
  tools::exit();
}

}  // namespace

std::optional<reply_fields> read_reply(const std::string& body) {
  const auto fields = tools::string_split(body, "||");
  // count is read as long long and narrowed into the 64-bit runs field.
  long long count = 0;
  // A first field that is not a whole number is as unusable as a short reply.
  if (fields.size() < 3 || dazuz::utils::read_whole_number(fields[0], count) != dazuz::utils::whole_text::ok)
    return std::nullopt;
  // The version and the message are spoken: nothing unprintable gets through.
  return reply_fields{count, platform::utf8::printable(fields[1]), platform::utf8::printable(fields[2])};
}

void CheckForUpdates(bool clear_motd) {
  const std::string url = platform::settings::server_base_url() + "/games.php";
  const platform::http::fields query = {{"game", "Brisvane"}, {"platform", platform::platform_name()}};
  // The limits are copied into the request lambda, so a later change to check_timeouts does not
  // affect this request.
  const platform::http::timeouts limits = check_timeouts;
  const auto reply = tools::wait_for_request<platform::http::response>([url, query, limits](const auto& abandoned) {
    return platform::http::get(url, query,
                               {.limits = limits, .fail_on_error_status = false, .abandoned = &abandoned});
  });
  // No reply at all: nothing is shown and nothing changes.
  if (!reply.ok) return;
  const auto fields = read_reply(reply.body);
  // A reply that arrived but is not three usable fields is reported with an excerpt of its body,
  // and nothing is stored.
  if (!fields) {
    tools::dlgs::dlg(
        "Could not connect to Vantok Productions. This could be a network error or your computer is not "
        "connected to the internet. Network response: " +
        platform::http::excerpt(reply.body));
    return;
  }
  runs = fields->runs;
  newver = fields->newver;
  tools::motd::webmotd = fields->motd;
  // Shown before any update offer, so the message comes first.
  if (clear_motd) tools::motd::copmotd();
  // Plain text order, character by character ("1.100" is older than "1.63").
  if (newver > core::globals::version) offer_the_update();
}

}  // namespace core::update_checker
