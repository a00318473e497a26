// What the game's end-to-end tests need beside the game (HOME is the test's):
//   save COINS      a save file with that many coins and an empty name
//   show            the saved name and coins, as "name:[...]" and "coins:N"
//   motd            the remembered message of the day, as "motd:[...]"
//   serve REPLY     the loopback server answering REPLY to every request;
//                   prints its address, serves until stdin closes
//   refused         prints a loopback address where nothing listens
#include <cstdio>
#include <iostream>
#include <string>

#include "core/prefs.h"
#include "support/http_fixture.h"

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "save" && argc == 3) {
    core::prefs::coins = std::stoll(argv[2]);
    core::prefs::name = "";
    core::prefs::save_prefs();
    return 0;
  }
  if (what == "show" && argc == 2) {
    core::prefs::load_prefs();
    std::printf("name:%s\n", core::prefs::name ? ("[" + *core::prefs::name + "]").c_str() : "none");
    std::printf("coins:%lld\n", core::prefs::coins);
    return 0;
  }
  if (what == "motd" && argc == 2) {
    core::prefs::load_prefs();
    std::printf("motd:[%s]\n", core::prefs::motdhash.c_str());
    return 0;
  }
  if (what == "refused" && argc == 2) {
    std::printf("http://127.0.0.1:%d\n", testsupport::refused_port());
    return 0;
  }
  if (what == "serve" && argc == 3) {
    testsupport::HttpFixture fixture;
    for (int n = 0; n < 50; ++n) fixture.reply(200, argv[2]);
    std::printf("%s\n", fixture.base_url().c_str());
    std::fflush(stdout);
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    return 0;
  }
  std::fprintf(stderr, "usage: %s save COINS | show | motd | serve REPLY | refused\n", argv[0]);
  return 2;
}
