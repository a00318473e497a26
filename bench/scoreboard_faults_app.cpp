// The scoreboard's two requests against the server faults of a flaky network
// or a hostile server, at their real limits. Each request runs in a process
// of its own (this program again, with --client), so its time and peak memory
// are its own; bench/scoreboard-faults runs it and prints the table.
//
//   scoreboard_faults_app             the table, one line per case and request
//   scoreboard_faults_app --client list|post   one request to BRISVANE_SERVER_URL
//
// and, for the run of the real program that bench/scoreboard-faults makes
// under Xvfb:
//   scoreboard_faults_app --serve FAULT   a server answering every request with
//                                         the fault (refused, silent, trickle,
//                                         300MB, garbage); prints its address,
//                                         serves until stdin closes
//   scoreboard_faults_app --save          a save in $HOME: a display name, the
//                                         welcome already seen, no logo
//   scoreboard_faults_app --game-over     the game's own game over of a run of
//                                         80 points in a window of its own, as
//                                         the program shows it, then the end
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/modules.h"
#include "core/player.h"
#include "core/prefs.h"
#include "dazuz/dazuz.h"
#include "platform/system.h"
#include "speech/auto_.h"
#include "support/http_fixture.h"
#include "tools/dlgs.h"
#include "tools/scoreboard.h"

extern char** environ;

namespace {

using testsupport::HttpReply;

int client(const std::string& request) {
  std::string text;
  if (request == "list") {
    const auto r = tools::get_scores("main", 10);
    text = std::holds_alternative<std::string>(r) ? std::get<std::string>(r)
                                                  : std::to_string(std::get<0>(r).size()) + " entries";
  } else {
    const auto r = tools::post_score("bench", 1, "a run", "main", "abcdefghijklmno", "1.63");
    text = std::holds_alternative<std::string>(r) ? std::get<std::string>(r)
                                                  : "position " + std::to_string(std::get<long long>(r));
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

// The replies of one fault, for as many requests as a run of the program makes.
int serve(const std::string& fault) {
  std::unique_ptr<testsupport::HttpFixture> server;
  std::string url = "http://127.0.0.1:" + std::to_string(testsupport::refused_port());
  if (fault != "refused") {
    server = std::make_unique<testsupport::HttpFixture>();
    url = server->base_url();
    for (int n = 0; n < 20; ++n) {
      if (fault == "silent") server->push_reply({.stall = true});
      else if (fault == "trickle") server->push_reply({.fill_to = 60, .trickle = std::chrono::milliseconds(1000)});
      else if (fault == "300MB") server->push_reply({.fill_to = 300'000'000});
      else if (fault == "garbage") server->push_reply({.body = std::string("\x01\xff\xfe\x1b[2J\x7f\x80garbage\x00\x07", 18)});
      else return 2;
    }
  }
  std::printf("%s\n", url.c_str());
  std::fflush(stdout);
  for (char c; std::fread(&c, 1, 1, stdin) == 1;) {
  }
  return 0;
}

int save() {
  core::prefs::name = "Bench";
  core::prefs::firsttime = 0;
  core::prefs::playlogo = 0;
  core::prefs::save_prefs();
  return 0;
}

// The program entry's start, then a run's death with 80 points: the dialogs,
// the questions and the post as the game shows them.
int game_over() {
  platform::set_exit_hook([](int status) { throw platform::ProcessEnded{status}; });
  int status = 0;
  try {
    core::globals::load();
    tools::dlgs::dlgaudio();
    speech::auto_::v();
    core::load_modules();
    dazuz::show_window("game over");
    core::prefs::load_prefs();
    core::player::level = 1;
    core::player::points = 80;
    core::player::die("lava");
  } catch (const platform::ProcessEnded& end) {
    status = end.status;
  }
  core::release_game();
  if (dazuz::running) dazuz::quit();
  return status;
}

struct Outcome {
  double seconds = 0;
  long peak_kib = 0;
  std::string text;
};

// This program as a client of `url`: its wall time, peak resident memory and answer.
Outcome run_client(const std::string& request, const std::string& url) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> env_text{"BRISVANE_SERVER_URL=" + url};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "BRISVANE_SERVER_URL=", 20) != 0) env_text.emplace_back(*e);
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::string self = "/proc/self/exe", flag = "--client", req = request;
  char* argv[] = {self.data(), flag.data(), req.data(), nullptr};
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, env.data()) != 0) throw std::runtime_error("spawn");
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  Outcome o;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) o.text.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  o.peak_kib = usage.ru_maxrss;
  return o;
}

struct Case {
  const char* name;
  std::function<HttpReply()> reply;  // unset: a server of its own below
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--client") return client(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--serve") return serve(argv[2]);
  if (argc == 2 && std::string(argv[1]) == "--save") return save();
  if (argc == 2 && std::string(argv[1]) == "--game-over") return game_over();

  const std::string ok_list = "bench:1:" + std::string("YSBydW4=") + ":x:1700000000";
  const std::vector<Case> cases = {
      {"healthy", nullptr},
      {"refused", nullptr},
      {"full accept queue", nullptr},
      {"500", [] { return HttpReply{.status = 500, .body = "Internal Server Error"}; }},
      {"stall", [] { return HttpReply{.stall = true}; }},
      {"one byte a second for a minute",
       [] { return HttpReply{.fill_to = 60, .trickle = std::chrono::milliseconds(1000)}; }},
      {"300 MB body", [] { return HttpReply{.fill_to = 300'000'000}; }},
      {"300 MB body, length not announced", [] { return HttpReply{.fill_to = 300'000'000, .announce_length = false}; }},
      {"body shorter than promised", [] { return HttpReply{.body = "success 1", .content_length = 500}; }},
  };
  testsupport::FullQueuePort full_queue;
  const std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::refused_port());
  std::printf("%-34s %-5s %8s %9s %7s  %s\n", "case", "req", "seconds", "peak MiB", "length", "answer");
  for (const Case& c : cases) {
    for (const std::string request : {"list", "post"}) {
      testsupport::HttpFixture server;
      std::string url = server.base_url();
      if (std::string(c.name) == "refused") url = refused;
      else if (std::string(c.name) == "full accept queue") url = full_queue.base_url();
      else if (c.reply) server.push_reply(c.reply());
      else server.reply(200, request == "list" ? ok_list : "success 3");
      const Outcome o = run_client(request, url);
      // The HTTP client's description, after the request's own sentence.
      const std::size_t cut = o.text.find("connection. ");
      const std::string said = cut == std::string::npos ? o.text : "... " + o.text.substr(cut + 12);
      std::printf("%-34s %-5s %8.2f %9.1f %7zu  %.90s\n", c.name, request.c_str(), o.seconds, o.peak_kib / 1024.0,
                  o.text.size(), said.c_str());
      std::fflush(stdout);
    }
  }
  return 0;
}
