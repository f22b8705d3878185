#pragma once

#include <string>

namespace files {

// $HOME, or the password database's entry when HOME is unset or empty; the
// empty text when neither names one.
std::string HomeFolder();

// $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or relative (a
// relative one is invalid and ignored); the empty text when there is no
// home folder.
std::string DataHome();
// $XDG_CONFIG_HOME, or ~/.config, the same way.
std::string ConfigHome();

// Makes `path` and every missing folder above it, each new one private to
// the user (mode 0700); folders that exist are left as they are.
struct Folders {
  enum class State {
    Ready,       // `path` is a folder
    CannotMake,  // a folder could not be made: `error` says why
    NotAFolder,  // something that is no folder has `path`'s name
  };
  State state = State::Ready;
  int error = 0;  // errno when it failed
};
Folders MakePrivateFolders(const std::string& path);

}  // namespace files
