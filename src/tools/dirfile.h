// Folder and file helpers. Paths are used exactly as passed (relative to the
// current folder, nothing expanded or normalised). Each helper settles one
// question of policy: a failure is either a plain false or an OSError
// (FileNotFound for a missing path) that reaches the caller.
#pragma once

#include <string>
#include <vector>

namespace tools {

// Creates the one folder (its parent must exist); every failure gives false.
bool directory_create(const std::string& path);
// Removes the empty folder; every failure gives false.
bool directory_delete(const std::string& path);
// Whether path names a folder / a regular file (links followed); a path that
// cannot be examined counts as absent.
bool directory_exists(const std::string& path);
bool file_exists(const std::string& path);

// Every file of the tree under path whose name contains wildcard (a plain,
// case-sensitive substring; exactly "*.*" matches every name), top down: a
// folder's files in listing order, then each subfolder's whole tree. Links to
// folders are not entered; folders that cannot be listed are skipped.
std::vector<std::string> find_recursive(const std::string& path, const std::string& wildcard = "*.*");
// Bare names of the entries of path that are folders, in listing order;
// failing to list path is an OSError.
std::vector<std::string> find_directories(const std::string& path);

// Copies bytes and permission bits; into the folder when dest is one. False,
// copying nothing, when overwrite is false and dest is an existing regular
// file. A missing source, an unwritable destination or a copy onto itself is
// an OSError.
bool file_copy(const std::string& path, const std::string& dest, bool overwrite = false);
// Removes path when it is a regular file (true); false, touching nothing,
// otherwise. A failing removal is an OSError.
bool file_delete(const std::string& path);

// Opens filename in mode ("r", "w", "a", with or without "b"; text and bytes
// are the same here), writes content, closes it. Failures are OSErrors.
void file_put_contents(const std::string& filename, const std::string& content, const std::string& mode = "a");
// Opens filename in mode, reads it to the end, closes it.
std::string file_get_contents(const std::string& filename, const std::string& mode = "rb");

// The OSError (FileNotFound for ENOENT) for an errno value and a path.
[[noreturn]] void throw_file_error(int err, const std::string& path);

}  // namespace tools
