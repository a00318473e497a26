// bd-pack: makes and inspects sound packs.
//
//   bd-pack create OUT FILE... [--no-compress] [--no-encrypt] [--key-file F]
//   bd-pack list PACK [--key-file F]
//   bd-pack extract PACK NAME [--key-file F] [-o OUT]
//
// One entry per file, named by the file's base name. Without --key-file the
// build's pack key is used; a key file holds the key text (a trailing line
// break is not part of it). The key is never taken on the command line and
// never printed. Any failure: one line on stderr and exit status 1.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dazuz/errors.h"
#include "dazuz/packfile.h"
#include "platform/settings.h"

namespace {

using dazuz::packfile::LoadPolicy;
using dazuz::packfile::ResourceFile;

const char* kUsage =
    "usage: bd-pack create OUT FILE... [--no-compress] [--no-encrypt] [--key-file F]\n"
    "       bd-pack list PACK [--key-file F]\n"
    "       bd-pack extract PACK NAME [--key-file F] [-o OUT]\n";

// A failure to report as it is.
struct Failure {
  std::string message;
};

struct Args {
  std::string command;
  std::vector<std::string> positional;
  bool compress = true;
  bool encrypt = true;
  std::optional<std::string> key_file;
  std::optional<std::string> out;
};

Args parse(int argc, char** argv) {
  if (argc < 2) throw Failure{"no command given (create, list or extract; --help for usage)"};
  Args a;
  a.command = argv[1];
  if (a.command != "create" && a.command != "list" && a.command != "extract")
    throw Failure{"unknown command '" + a.command + "' (create, list or extract)"};
  bool options = true;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw Failure{arg + " needs a value"};
      return argv[++i];
    };
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--key-file") {
      a.key_file = value();
    } else if (options && a.command == "create" && arg == "--no-compress") {
      a.compress = false;
    } else if (options && a.command == "create" && arg == "--no-encrypt") {
      a.encrypt = false;
    } else if (options && a.command == "extract" && arg == "-o") {
      a.out = value();
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      // Only the option's name: a value glued to it might be a secret.
      throw Failure{"unknown option " + arg.substr(0, arg.find('=')) + " for " + a.command};
    } else {
      a.positional.push_back(arg);
    }
  }
  const std::size_t n = a.positional.size();
  if ((a.command == "create" && n < 2) || (a.command == "list" && n != 1) ||
      (a.command == "extract" && n != 2))
    throw Failure{"wrong number of arguments for " + a.command};
  return a;
}

std::string read_key(const Args& a) {
  if (!a.key_file) return platform::settings::pack_key();
  std::ifstream in(*a.key_file, std::ios::binary);
  if (!in) throw Failure{"cannot read the key file " + *a.key_file};
  std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!key.empty() && key.back() == '\n') key.pop_back();
  if (!key.empty() && key.back() == '\r') key.pop_back();
  return key;
}

void create(const Args& a, const std::string& key) {
  ResourceFile pack(key);
  std::set<std::string> names;
  for (std::size_t i = 1; i < a.positional.size(); ++i) {
    const std::string& file = a.positional[i];
    const std::string name = std::filesystem::path(file).filename().string();
    if (name.empty()) throw Failure{file + ": not a file"};
    if (!names.insert(name).second) throw Failure{"two files named " + name};
    try {
      pack.add_file(file, a.compress, a.encrypt, name);
    } catch (const dazuz::FileNotFound&) {
      throw Failure{file + ": no such file"};
    }
  }
  pack.save(a.positional[0]);
}

ResourceFile open_pack(const std::string& path, const std::string& key) {
  ResourceFile pack(key);
  pack.load(path, LoadPolicy::LOAD_INDEX);
  return pack;
}

void list(const Args& a, const std::string& key) {
  ResourceFile pack = open_pack(a.positional[0], key);
  for (const auto& [name, entry] : pack.index) {
    const std::string content = *pack.get(name);
    std::cout << name << '\t' << entry.content_state.first << '\t' << entry.content_state.second << '\t'
              << content.size() << '\n';
  }
  std::cout.flush();
  if (!std::cout) throw Failure{"cannot write the listing"};
}

void extract(const Args& a, const std::string& key) {
  ResourceFile pack = open_pack(a.positional[0], key);
  const std::string& name = a.positional[1];
  if (!pack.exist(name)) throw Failure{a.positional[0] + ": no entry named " + name};
  const std::string content = *pack.get(name);
  if (a.out) {
    std::ofstream out(*a.out, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) throw Failure{"cannot write " + *a.out};
  } else {
    std::cout.write(content.data(), static_cast<std::streamsize>(content.size()));
    std::cout.flush();
    if (!std::cout) throw Failure{"cannot write the entry"};
  }
}

// One line, whatever the message holds.
void fail(std::string message) {
  for (char& c : message)
    if (c == '\n' || c == '\r') c = ' ';
  std::cerr << "bd-pack: " << message << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
    std::cout << kUsage;
    return 0;
  }
  std::string pack_name;
  try {
    const Args a = parse(argc, argv);
    pack_name = a.positional[0];
    const std::string key = read_key(a);
    if (a.command == "create") create(a, key);
    else if (a.command == "list") list(a, key);
    else extract(a, key);
    return 0;
  } catch (const Failure& f) {
    fail(f.message);
  } catch (const dazuz::InvalidPackHeader&) {
    fail(pack_name + ": not a sound pack (wrong header, version or entry count)");
  } catch (const dazuz::FormatError& e) {
    fail(pack_name + ": damaged pack: " + e.what());
  } catch (const dazuz::CompressionError& e) {
    fail(pack_name + ": damaged pack or wrong key: " + e.what());
  } catch (const dazuz::InvalidArgument& e) {
    fail(pack_name + ": damaged pack: " + e.what());
  } catch (const std::exception& e) {
    fail(e.what());
  }
  return 1;
}
